// SPDX-License-Identifier: MIT
// What the probes that watch a program's windows from outside ask of them and send them.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

// The process that owns a window, as the window says (its _NET_WM_PID, given as pidAtom).
inline std::optional<long> windowPid(Display *display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) == Success
        && type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long *>(data);
    if (data)
        XFree(data);
    return pid;
}

// Sends a window a WM_PROTOCOLS message (given as protocolsAtom) the way a window manager does:
// a ping or a request to close, with its time stamp.
inline void sendProtocol(Display *display, Window window, Atom protocolsAtom, Atom protocol, long stamp)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(protocol);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = long(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
