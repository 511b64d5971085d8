// SPDX-License-Identifier: MIT
// Latency probe: starts the program afresh on the X display and works it from the keyboard
// through XTEST, as a user would, timing each wait from the moment the key that does something
// is sent to the moment the user sees it done:
//   create_first  Space on "Create..." until the save dialog is mapped, the first time
//   create_later  the same, each later time
//   enter         Enter in the save dialog (taken on its press) until the letter is closed on
//                 disk, seen through inotify
//   about         Space on "About..." until the about box is mapped
// A push button clicks when Space is released, so that is the key event timed; its press is
// sent first and waited for. Windows count as shown at their MapNotify. Before each timed key the
// program is given the keyboard (there is no window manager) and its event loop must have
// answered two pings in turn, so that it is idle. The buttons take the focus from a pointer press
// that is released off them, which clicks nothing: as for any user, the pointer or the focus has
// come to a button before it is pressed. Space, not Enter, presses them, as in every build of
// the program. One "name=milliseconds" line per wait.
// Usage: latencyprobe [--timeout SECONDS] [--later N] --folder DIR -- PROGRAM [ARGUMENTS...]
// The program runs in DIR, where the save dialog opens and the letter "x.txt" is written.
// Exits 0 when every step happened within the timeout, 1 when not, 2 on bad usage.
#include "tests/ui/xprotocol.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Where the buttons' centres are in the main window as it opens: the view starts at the end of
// its content, the buttons' row 37 pixels above the content's end (1337 - 1300), above the
// status bar (19) and the view's frame (2).
constexpr int ButtonCentreAboveBottom = 37 + 19 + 2;
constexpr int CreateCentreX = 10 + 37 + 2;
constexpr int AboutCentreX = 170 + 37 + 2;

// The letter's name in the program's folder, typed into the first save dialog.
constexpr const char *LetterName = "x.txt";

struct Atoms
{
    Atom protocols;
    Atom ping;
    Atom deleteWindow;
    Atom pid;
};

class Probe
{
public:
    Probe(Display *display, int notify, pid_t child, int seconds)
        : m_display(display)
        , m_notify(notify)
        , m_child(child)
        , m_deadline(Clock::now() + std::chrono::seconds(seconds))
    {
        m_atoms = {XInternAtom(display, "WM_PROTOCOLS", False), XInternAtom(display, "_NET_WM_PING", False),
                   XInternAtom(display, "WM_DELETE_WINDOW", False), XInternAtom(display, "_NET_WM_PID", False)};
    }

    // Waits until the condition holds, handling X and inotify events; false on time-out or when
    // the program has ended.
    bool waitFor(const std::function<bool()> &condition)
    {
        while (!condition()) {
            if (Clock::now() >= m_deadline || ended())
                return false;
            pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_notify, POLLIN, 0}};
            if (XPending(m_display) == 0)
                ::poll(fds, 2, 10);
            while (XPending(m_display) > 0)
                handleX();
            readNotify();
        }
        return true;
    }

    // A new top-level window of the program mapped after now; None on failure.
    Window waitForNewWindow()
    {
        m_newWindow = None;
        return waitFor([this] { return m_newWindow != None; }) ? m_newWindow : None;
    }

    bool waitForUnmap(Window window)
    {
        return waitFor([this, window] { return !m_mapped.contains(window); });
    }

    // Two pings in turn: the second is answered only after the pass that answered the first.
    bool idle(Window window)
    {
        return ping(window) && ping(window);
    }

    bool focus(Window window)
    {
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        return idle(window);
    }

    void key(KeySym symbol, bool press)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, symbol), press, CurrentTime);
        XFlush(m_display);
    }

    // Presses a key and waits until the program has taken the press; its release is left to
    // the caller, and is the moment timed.
    bool pressKey(Window window, KeySym symbol)
    {
        key(symbol, true);
        return idle(window);
    }

    // Gives the control under the point the focus, without clicking it.
    bool focusByPointer(Window window, int x, int y)
    {
        XWarpPointer(m_display, None, window, 0, 0, 0, 0, x, y);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, 0, 0);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
        return idle(window);
    }

    void resetLetter()
    {
        m_letterWritten = false;
    }

    bool waitForLetter()
    {
        return waitFor([this] { return m_letterWritten; });
    }

    void close(Window window)
    {
        sendProtocol(m_display, window, m_atoms.protocols, m_atoms.deleteWindow, CurrentTime);
    }

    bool waitForEnd(int &status)
    {
        while (Clock::now() < m_deadline) {
            if (ended()) {
                status = m_status;
                return true;
            }
            ::usleep(10000);
        }
        return false;
    }

    bool ended()
    {
        if (!m_ended && ::waitpid(m_child, &m_status, WNOHANG) == m_child)
            m_ended = true;
        return m_ended;
    }

private:
    bool ping(Window window)
    {
        const long stamp = ++m_stamp;
        sendProtocol(m_display, window, m_atoms.protocols, m_atoms.ping, stamp);
        return waitFor([this, stamp] { return m_answered >= stamp; });
    }

    void handleX()
    {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect
            && windowPid(m_display, event.xmap.window, m_atoms.pid) == long(m_child)) {
            m_mapped.insert(event.xmap.window);
            m_newWindow = event.xmap.window;
        } else if (event.type == UnmapNotify) {
            m_mapped.erase(event.xunmap.window);
        } else if (event.type == ClientMessage && event.xclient.message_type == m_atoms.protocols
                   && Atom(event.xclient.data.l[0]) == m_atoms.ping) {
            m_answered = std::max(m_answered, long(event.xclient.data.l[1]));
        }
    }

    void readNotify()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t size = ::read(m_notify, buffer, sizeof buffer);
            if (size <= 0)
                return;
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && std::strcmp(event->name, LetterName) == 0)
                    m_letterWritten = true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    Display *m_display;
    int m_notify;
    pid_t m_child;
    Clock::time_point m_deadline;
    Atoms m_atoms{};
    long m_stamp = 0;
    long m_answered = 0;
    Window m_newWindow = None;
    std::set<Window> m_mapped;
    bool m_letterWritten = false;
    bool m_ended = false;
    int m_status = 0;
};

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char *name, double ms)
{
    std::printf("%s=%.2f\n", name, ms);
    std::fflush(stdout);
}

int fail(Probe &probe, pid_t child, const char *stage)
{
    std::printf("failed=%s\n", stage);
    if (!probe.ended()) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return 1;
}

int usage(const char *self)
{
    std::fprintf(stderr, "usage: %s [--timeout SECONDS] [--later N] --folder DIR -- PROGRAM [ARGUMENTS...]\n",
                 self);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    int seconds = 60;
    int later = 3;
    const char *folder = nullptr;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; first += 2) {
        if (first + 1 >= argc)
            return usage(argv[0]);
        if (std::strcmp(argv[first], "--timeout") == 0)
            seconds = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--later") == 0)
            later = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--folder") == 0)
            folder = argv[first + 1];
        else
            return usage(argv[0]);
    }
    if (first + 1 >= argc || seconds <= 0 || later < 1 || !folder)
        return usage(argv[0]);

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
        return 2;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "%s: the X server has no XTEST\n", argv[0]);
        return 2;
    }
    // Top-level windows mapped and unmapped, and the answers to pings, all arrive at the root.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask | StructureNotifyMask);
    XSync(display, False);

    const int notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify < 0 || ::inotify_add_watch(notify, folder, IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        std::perror(folder);
        return 2;
    }
    std::string letter = std::string(folder) + '/' + LetterName;
    ::unlink(letter.c_str());

    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        ::close(ConnectionNumber(display));
        if (::chdir(folder) != 0)
            ::_exit(126);
        ::execvp(argv[first + 1], argv + first + 1);
        std::perror(argv[first + 1]);
        ::_exit(127);
    }
    Probe probe(display, notify, child, seconds);

    const Window main = probe.waitForNewWindow();
    if (main == None)
        return fail(probe, child, "main window");
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, main, &attributes);
    const int buttonCentreY = attributes.height - ButtonCentreAboveBottom;
    if (!probe.focus(main) || !probe.focusByPointer(main, CreateCentreX, buttonCentreY))
        return fail(probe, child, "focus on Create");

    for (int round = 0; round <= later; ++round) {
        if (!probe.focus(main) || !probe.pressKey(main, XK_space))
            return fail(probe, child, "press on Create");
        const Clock::time_point pressed = Clock::now();
        probe.key(XK_space, false);
        const Window dialog = probe.waitForNewWindow();
        if (dialog == None)
            return fail(probe, child, "save dialog");
        report(round == 0 ? "create_first" : "create_later", since(pressed));

        if (!probe.focus(dialog))
            return fail(probe, child, "focus on the save dialog");
        if (round == 0) {
            // The first dialog's name field is empty: the letter's name, without its extension.
            probe.key(XK_x, true);
            probe.key(XK_x, false);
            if (!probe.idle(dialog))
                return fail(probe, child, "name in the save dialog");
        }
        // The dialog takes Enter on its press.
        probe.resetLetter();
        probe.key(XK_Return, true);
        const Clock::time_point entered = Clock::now();
        if (!probe.waitForLetter())
            return fail(probe, child, "letter");
        report("enter", since(entered));
        probe.key(XK_Return, false);
        if (!probe.waitForUnmap(dialog))
            return fail(probe, child, "save dialog closing");
    }

    if (!probe.focus(main) || !probe.focusByPointer(main, AboutCentreX, buttonCentreY))
        return fail(probe, child, "focus on About");
    for (int round = 0; round < later; ++round) {
        if (!probe.focus(main) || !probe.pressKey(main, XK_space))
            return fail(probe, child, "press on About");
        const Clock::time_point pressed = Clock::now();
        probe.key(XK_space, false);
        const Window about = probe.waitForNewWindow();
        if (about == None)
            return fail(probe, child, "about box");
        report("about", since(pressed));
        if (!probe.focus(about))
            return fail(probe, child, "focus on the about box");
        probe.key(XK_Return, true);
        probe.key(XK_Return, false);
        if (!probe.waitForUnmap(about))
            return fail(probe, child, "about box closing");
    }

    probe.close(main);
    int status = 0;
    if (!probe.waitForEnd(status))
        return fail(probe, child, "exit");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("failed=exit status %d\n", status);
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
