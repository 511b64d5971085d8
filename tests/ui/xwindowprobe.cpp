// SPDX-License-Identifier: MIT
// Starts a program on the X display, waits for its top-level window, checks that its event loop
// answers, then (after a pause, when asked, so that work the program leaves for later is done
// and counted in its peak memory) closes the window the way a window manager does
// (WM_DELETE_WINDOW) and waits for the program to end. Reports, one "key=value" per line:
//   title     the window's title
//   shown_ms  launch until the window is mapped and its loop has answered two pings in turn
//   peak_kib  the program's peak resident memory over its whole life
//   exit      its exit code (or "signal" and the number)
// Usage: xwindowprobe [--timeout SECONDS] [--linger MILLISECONDS] -- PROGRAM [ARGUMENTS...]
// Exits 0 when all of that happened within the timeout, 1 when not, 2 on bad usage.
#include "xprotocol.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Atoms
{
    Atom protocols;
    Atom deleteWindow;
    Atom ping;
    Atom pid;
    Atom name;
    Atom utf8;
};

struct Child
{
    pid_t pid = -1;
    bool ended = false;
    int status = 0;
    rusage usage{};

    // Collects the child if it has ended; true once it has.
    bool poll()
    {
        if (!ended && ::wait4(pid, &status, WNOHANG, &usage) == pid)
            ended = true;
        return ended;
    }
};

Clock::time_point deadline;

bool timedOut()
{
    return Clock::now() >= deadline;
}

// Waits up to 10 ms for X events to arrive.
void waitForEvents(Display *display)
{
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    if (XPending(display) == 0)
        ::poll(&descriptor, 1, 10);
}

std::string windowTitle(Display *display, Window window, const Atoms &atoms)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, atoms.name, 0, 1024, False, atoms.utf8, &type, &format, &count,
                           &remaining, &data) == Success
        && type == atoms.utf8 && format == 8)
        title.assign(reinterpret_cast<char *>(data), count);
    if (data)
        XFree(data);
    if (title.empty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Waits for the program's first top-level window to be mapped.
Window waitForWindow(Display *display, const Atoms &atoms, Child &child)
{
    while (!timedOut() && !child.poll()) {
        waitForEvents(display);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect
                && windowPid(display, event.xmap.window, atoms.pid) == long(child.pid))
                return event.xmap.window;
        }
    }
    return None;
}

// Pings the window (_NET_WM_PING) and waits for its answer, which the program's event loop
// sends back to the root window once it gets round to it.
bool ping(Display *display, Window window, const Atoms &atoms, Child &child, long stamp)
{
    sendProtocol(display, window, atoms.protocols, atoms.ping, stamp);
    while (!timedOut() && !child.poll()) {
        waitForEvents(display);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == atoms.protocols
                && Atom(event.xclient.data.l[0]) == atoms.ping && event.xclient.data.l[1] == stamp
                && Window(event.xclient.data.l[2]) == window)
                return true;
        }
    }
    return false;
}

bool waitForEnd(Child &child)
{
    while (!timedOut()) {
        if (child.poll())
            return true;
        ::usleep(10000);
    }
    return false;
}

void printEnd(const Child &child)
{
    if (WIFEXITED(child.status))
        std::printf("exit=%d\n", WEXITSTATUS(child.status));
    else
        std::printf("signal=%d\n", WTERMSIG(child.status));
}

// Reports the stage that did not complete and makes sure the program is gone.
int fail(Child &child, const char *stage)
{
    if (child.poll()) {
        std::printf("ended_before=%s\n", stage);
        printEnd(child);
    } else {
        std::printf("timeout=%s\n", stage);
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
    }
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    int seconds = 20;
    int lingerMs = 0;
    int first = 1;
    while (first < argc && std::strcmp(argv[first], "--") != 0) {
        if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc) {
            seconds = std::atoi(argv[first + 1]);
            first += 2;
        } else if (std::strcmp(argv[first], "--linger") == 0 && first + 1 < argc) {
            lingerMs = std::atoi(argv[first + 1]);
            first += 2;
        } else {
            std::fprintf(stderr, "usage: %s [--timeout SECONDS] [--linger MILLISECONDS] -- PROGRAM [ARGUMENTS...]\n", argv[0]);
            return 2;
        }
    }
    if (first + 1 >= argc || seconds <= 0 || lingerMs < 0) {
        std::fprintf(stderr, "usage: %s [--timeout SECONDS] [--linger MILLISECONDS] -- PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
        return 2;
    }
    const Atoms atoms{
        XInternAtom(display, "WM_PROTOCOLS", False),  XInternAtom(display, "WM_DELETE_WINDOW", False),
        XInternAtom(display, "_NET_WM_PING", False),  XInternAtom(display, "_NET_WM_PID", False),
        XInternAtom(display, "_NET_WM_NAME", False),  XInternAtom(display, "UTF8_STRING", False),
    };
    // Top-level windows being mapped, and the answers to pings, both arrive at the root window:
    // the answers go to those who select structure (or substructure-redirect) events there.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask | StructureNotifyMask);
    XSync(display, False);

    std::fflush(stdout);
    deadline = Clock::now() + std::chrono::seconds(seconds);
    const Clock::time_point launched = Clock::now();
    Child child;
    child.pid = ::fork();
    if (child.pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (child.pid == 0) {
        ::close(ConnectionNumber(display));
        ::execvp(argv[first + 1], argv + first + 1);
        std::perror(argv[first + 1]);
        ::_exit(127);
    }

    const Window window = waitForWindow(display, atoms, child);
    if (window == None)
        return fail(child, "window");
    // The first answer may still come from the loop's pass that mapped the window; the second
    // is sent only after that pass, painting included, is over.
    if (!ping(display, window, atoms, child, 1) || !ping(display, window, atoms, child, 2))
        return fail(child, "ping");
    const double shownMs = std::chrono::duration<double, std::milli>(Clock::now() - launched).count();

    std::printf("title=%s\n", windowTitle(display, window, atoms).c_str());
    std::printf("shown_ms=%.1f\n", shownMs);
    if (lingerMs > 0) {
        ::usleep(useconds_t(lingerMs) * 1000);
        // Still answering after whatever it did meanwhile.
        if (!ping(display, window, atoms, child, 3))
            return fail(child, "ping after the pause");
    }
    sendProtocol(display, window, atoms.protocols, atoms.deleteWindow, CurrentTime);
    if (!waitForEnd(child))
        return fail(child, "exit");

    std::printf("peak_kib=%ld\n", child.usage.ru_maxrss);
    printEnd(child);
    XCloseDisplay(display);
    return 0;
}
