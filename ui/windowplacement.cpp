// SPDX-License-Identifier: MIT
#include "windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace windowplacement {

namespace {

// Where it fits in the screen's area less its panels and docks, as it is; otherwise moved into it,
// along the axis that overflows, and shrunk only where it is larger.
QRect fittedToScreen(QRect outer, const QScreen *screen)
{
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (!area.isValid() || area.contains(outer))
        return outer;
    outer.setSize(outer.size().boundedTo(area.size()));
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    return outer;
}

// On X11 a window's frame is known only once a window manager has framed the mapped window, and
// its panel may come up after that (icewm, started after the program, maps its taskbar once it
// has taken over the windows already there).
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget *window, const QRect &designed)
        : QObject(window), m_window(window), m_designed(designed)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            // Looked at once the event has reached the window, which then knows its new place.
            QMetaObject::invokeMethod(this, &FrameWatch::settle, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void settle()
    {
        QWindow *handle = m_window->windowHandle();
        if (m_settled || !handle || !m_window->isVisible())
            return;
        const QMargins frame = handle->frameMargins();
        if (frame.isNull())
            return; // not framed yet, or never
        m_settled = true;
        handle->removeEventFilter(this);
        if (m_window->windowState() != Qt::WindowNoState) {
            deleteLater();
            return;
        }
        placeAgain();
        connect(handle->screen(), &QScreen::availableGeometryChanged, this, &FrameWatch::freeAreaChanged);
    }

    void freeAreaChanged()
    {
        // Moved or sized since, by the user or the window manager: from here on it is the user's.
        const QWindow *handle = m_window->windowHandle();
        if (!handle || handle->frameGeometry() != m_placed || m_window->windowState() != Qt::WindowNoState) {
            deleteLater();
            return;
        }
        placeAgain();
    }

    void placeAgain()
    {
        m_placed = fittedToScreen(m_designed, m_window->screen());
        const QRect client = m_placed.marginsRemoved(m_window->windowHandle()->frameMargins());
        if (m_window->geometry() != client) // else the frame was known in time
            m_window->setGeometry(client);
    }

    QWidget *m_window; // the parent
    QRect m_designed;
    QRect m_placed; // the outer rectangle it was last placed at
    bool m_settled = false; // settle() may still be queued after the last time
};

} // namespace

void place(QWidget *window, const QRect &designed)
{
    // Moved before the native window exists, the window asks for its frame's corner to go there,
    // frame or not. resize() sizes the client area, so the frame, where the window system knows
    // it as soon as the native window exists, is taken off the outer size.
    const QScreen *screen = QGuiApplication::screenAt(designed.topLeft());
    const QRect outer = fittedToScreen(designed, screen ? screen : window->screen());
    window->resize(outer.size());
    window->move(outer.topLeft());
    window->winId(); // makes the native window
    if (QWindow *handle = window->windowHandle()) {
        window->resize(outer.size().shrunkBy(handle->frameMargins()));
        new FrameWatch(window, designed);
    }
}

} // namespace windowplacement
