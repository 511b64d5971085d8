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

QRect fittedToScreen(const QRect &designed, const QScreen *screen)
{
    // The screen's area less its panels and docks.
    return fitInto(designed, screen ? screen->availableGeometry() : QRect());
}

// On X11 a window's frame is known only once a window manager has framed the mapped window; this
// watches the native window until then and places the window once more, so that its outer
// rectangle is the one designed. Without a window manager there is no frame, and nothing to do.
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
        // Once only: from here on the window is the user's to move and size.
        m_settled = true;
        deleteLater();
        handle->removeEventFilter(this);
        if (m_window->windowState() != Qt::WindowNoState)
            return;
        const QRect client = fittedToScreen(m_designed, m_window->screen()).marginsRemoved(frame);
        if (m_window->geometry() != client) // else the frame was known in time
            m_window->setGeometry(client);
    }

    QWidget *m_window; // the parent
    QRect m_designed;
    bool m_settled = false; // settle() may still be queued after the last time
};

} // namespace

QRect fitInto(QRect outer, const QRect &area)
{
    if (!area.isValid() || area.contains(outer))
        return outer;
    outer.setSize(outer.size().boundedTo(area.size()));
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    return outer;
}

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
