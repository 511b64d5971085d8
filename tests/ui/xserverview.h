// SPDX-License-Identifier: MIT
// The X server's own view of the desktop, through a connection of the test's own: whether a
// window manager runs and takes windows in, a top-level window's frame and outer rectangle, the
// screen's free area; and a dock along the top edge that keeps a strip of the screen free, as a
// desktop's panel does. All figures are the server's, in device pixels.
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QtGui/qwindowdefs.h>

#include <optional>
#include <vector>

struct _XDisplay; // Xlib's Display, kept out of the tests' headers

class XServer
{
public:
    XServer();
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool isOpen() const { return m_display; }

    // Whether a window manager runs: the root names a check window that names itself.
    bool hasWindowManager() const;

    // Whether the window manager takes windows in yet: it frames a probe window. It announces
    // itself before it is ready, and a window mapped in between it may never see, so each probe
    // is given a while, then another one tried.
    bool framesWindows(int timeoutMs) const;

    bool isFramed(WId window) const;

    // The frame around a top-level window as its window manager gives it (_NET_FRAME_EXTENTS),
    // once it has.
    std::optional<QMargins> frameExtents(WId window) const;

    // Whether the window manager has maximized a top-level window, either way (_NET_WM_STATE).
    bool isMaximized(WId window) const;

    // The outer rectangle of a top-level window: the window with its frame's extents around it,
    // where the window manager gives them; else the outermost window that holds it (the window
    // itself where nothing frames it).
    QRect outerRect(WId window) const;

    // Moves and sizes a top-level window as the user would, through its window manager
    // (_NET_MOVERESIZE_WINDOW, as a pager asks): to the outer rectangle given, frame included.
    void moveResize(WId window, const QRect &outer) const;

    QRect screen() const;

    // The screen less the strips that panels keep free, as the window manager gives it for the
    // current desktop (_NET_WORKAREA); the whole screen where nobody says.
    QRect workArea() const;

    // Maps a dock along the top edge of the screen that keeps the given height free (with
    // _NET_WM_STRUT_PARTIAL, as desktop panels do); takes every such dock down again.
    void showTopPanel(int height);
    void removePanels();

    // Leaves the root window with the properties it had when the server was opened: a window
    // manager that has gone leaves its own behind (its work area, the hints it supports).
    void forgetWindowManager();

private:
    unsigned long parentOf(unsigned long window) const;
    unsigned long atom(const char *name) const;

    _XDisplay *m_display;
    std::vector<unsigned long> m_rootProperties; // as found at the start
    std::vector<unsigned long> m_panels;
};
