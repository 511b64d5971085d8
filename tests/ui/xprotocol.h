// SPDX-License-Identifier: MIT
// What the probes that watch a program's windows from outside ask of them and send them.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

// A window's property that holds one 32-bit value of the given type (XA_CARDINAL, XA_WINDOW, ...),
// if it has that property.
inline std::optional<unsigned long> oneValueProperty(Display *display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success
        && actualType == type && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long *>(data); // Xlib hands 32-bit items over as longs
    if (data)
        XFree(data);
    return value;
}

// The first items of a window's CARDINAL property (a frame's extents, a work area), if it has at
// least that many.
inline std::optional<std::vector<unsigned long>> cardinals(Display *display, Window window, Atom property,
                                                           unsigned long wanted)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::optional<std::vector<unsigned long>> values;
    if (XGetWindowProperty(display, window, property, 0, long(wanted), False, XA_CARDINAL, &actualType, &format,
                           &count, &remaining, &data) == Success
        && actualType == XA_CARDINAL && format == 32 && count >= wanted) {
        const auto *items = reinterpret_cast<unsigned long *>(data); // as longs, as above
        values.emplace(items, items + wanted);
    }
    if (data)
        XFree(data);
    return values;
}

// The process that owns a window, as the window says (its _NET_WM_PID, given as pidAtom).
inline std::optional<long> windowPid(Display *display, Window window, Atom pidAtom)
{
    if (const auto pid = oneValueProperty(display, window, pidAtom, XA_CARDINAL))
        return long(*pid);
    return std::nullopt;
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
