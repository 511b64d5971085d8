// SPDX-License-Identifier: MIT
#include "xserverview.h"

#include <QDeadlineTimer>
#include <QTest>

// After Qt's headers: Xlib defines names that Qt uses as its own.
#include "xprotocol.h"

#include <algorithm>

namespace {

int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

XServer::XServer()
    : m_display(XOpenDisplay(nullptr))
{
    // A window manager's check window, or a window it frames, may be gone by the time it is
    // looked at.
    XSetErrorHandler(ignoreXErrors);
    if (!m_display)
        return;
    int count = 0;
    if (Atom *properties = XListProperties(m_display, DefaultRootWindow(m_display), &count)) {
        m_rootProperties.assign(properties, properties + count);
        XFree(properties);
    }
}

XServer::~XServer()
{
    if (m_display)
        XCloseDisplay(m_display);
}

unsigned long XServer::atom(const char *name) const
{
    return XInternAtom(m_display, name, False);
}

bool XServer::hasWindowManager() const
{
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    const Window named = oneValueProperty(m_display, DefaultRootWindow(m_display), check, XA_WINDOW).value_or(None);
    return named != None && oneValueProperty(m_display, named, check, XA_WINDOW) == named;
}

bool XServer::framesWindows(int timeoutMs) const
{
    const Window root = DefaultRootWindow(m_display);
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const Window probe = XCreateSimpleWindow(m_display, root, 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(m_display, probe);
        XFlush(m_display);
        const bool framed = QTest::qWaitFor([&] { return parentOf(probe) != root; }, 1000);
        XDestroyWindow(m_display, probe);
        XFlush(m_display);
        if (framed)
            return true;
    }
    return false;
}

bool XServer::isFramed(WId window) const
{
    return parentOf(window) != DefaultRootWindow(m_display);
}

std::optional<QMargins> XServer::frameExtents(WId window) const
{
    const auto extents = cardinals(m_display, Window(window), atom("_NET_FRAME_EXTENTS"), 4);
    if (!extents)
        return std::nullopt;
    // Given as left, right, top, bottom.
    return QMargins(int((*extents)[0]), int((*extents)[2]), int((*extents)[1]), int((*extents)[3]));
}

bool XServer::isMaximized(WId window) const
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    bool maximized = false;
    if (XGetWindowProperty(m_display, Window(window), atom("_NET_WM_STATE"), 0, 32, False, XA_ATOM, &type, &format,
                           &count, &remaining, &data) == Success
        && type == XA_ATOM && format == 32) {
        const auto *states = reinterpret_cast<unsigned long *>(data); // as longs, as Xlib hands them over
        const Atom vertical = atom("_NET_WM_STATE_MAXIMIZED_VERT");
        const Atom horizontal = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        maximized = std::any_of(states, states + count, [&](unsigned long state) {
            return state == vertical || state == horizontal;
        });
    }
    if (data)
        XFree(data);
    return maximized;
}

QRect XServer::outerRect(WId window) const
{
    const Window root = DefaultRootWindow(m_display);
    Window outer = Window(window);
    // A window manager that has gone may leave its extents behind.
    const QMargins extents = isFramed(window) ? frameExtents(window).value_or(QMargins()) : QMargins();
    if (extents.isNull()) {
        for (Window parent = parentOf(outer); parent != root && parent != None; parent = parentOf(outer))
            outer = parent;
    }
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XGetWindowAttributes(m_display, outer, &attributes)
        || !XTranslateCoordinates(m_display, outer, root, 0, 0, &x, &y, &child))
        return {};
    // The position of the inside of the window, its border around that.
    const int border = attributes.border_width;
    const QRect rect(x - border, y - border, attributes.width + 2 * border, attributes.height + 2 * border);
    return rect.marginsAdded(extents);
}

void XServer::moveResize(WId window, const QRect &outer) const
{
    const QRect client = outer.marginsRemoved(frameExtents(window).value_or(QMargins()));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = atom("_NET_MOVERESIZE_WINDOW");
    event.xclient.format = 32;
    // North-west gravity: the position is the frame's corner. X, y, width and height given; from
    // a pager, that is, the user.
    event.xclient.data.l[0] = NorthWestGravity | (0xf << 8) | (2 << 12);
    event.xclient.data.l[1] = outer.x();
    event.xclient.data.l[2] = outer.y();
    event.xclient.data.l[3] = client.width();
    event.xclient.data.l[4] = client.height();
    XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(m_display);
}

QRect XServer::screen() const
{
    const int screen = DefaultScreen(m_display);
    return {0, 0, DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
}

QRect XServer::workArea() const
{
    const Window root = DefaultRootWindow(m_display);
    const unsigned long desktop =
        oneValueProperty(m_display, root, atom("_NET_CURRENT_DESKTOP"), XA_CARDINAL).value_or(0);
    const auto areas = cardinals(m_display, root, atom("_NET_WORKAREA"), 4 * (desktop + 1));
    if (!areas)
        return screen();
    const auto *area = areas->data() + 4 * desktop;
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

void XServer::showTopPanel(int height)
{
    const Window root = DefaultRootWindow(m_display);
    const int width = screen().width();
    const Window panel = XCreateSimpleWindow(m_display, root, 0, 0, width, height, 0, 0, 0);
    m_panels.push_back(panel);
    const long dock = long(atom("_NET_WM_WINDOW_TYPE_DOCK"));
    XChangeProperty(m_display, panel, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&dock), 1);
    // Left, right, top and bottom; then where along each edge the strip lies.
    const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
    XChangeProperty(m_display, panel, atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(strut), 12);
    XChangeProperty(m_display, panel, atom("_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(strut), 4);
    XMapWindow(m_display, panel);
    XFlush(m_display);
}

void XServer::removePanels()
{
    for (const unsigned long panel : m_panels)
        XDestroyWindow(m_display, panel);
    XFlush(m_display);
    m_panels.clear();
}

void XServer::forgetWindowManager()
{
    const Window root = DefaultRootWindow(m_display);
    int count = 0;
    Atom *properties = XListProperties(m_display, root, &count);
    for (int i = 0; i < count; ++i) {
        if (std::find(m_rootProperties.cbegin(), m_rootProperties.cend(), properties[i]) == m_rootProperties.cend())
            XDeleteProperty(m_display, root, properties[i]);
    }
    if (properties)
        XFree(properties);
    XSync(m_display, False);
}

unsigned long XServer::parentOf(unsigned long window) const
{
    Window root = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
        return None;
    if (children)
        XFree(children);
    return parent;
}
