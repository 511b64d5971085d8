// SPDX-License-Identifier: MIT
#include "focusfollower.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>

FocusFollower::FocusFollower(QScrollArea *area)
    : QObject(area), m_area(area)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

void FocusFollower::follow(QWidget *now)
{
    if (!now || !m_area->widget()->isAncestorOf(now))
        return;
    if (m_showOnRelease) {
        m_showOnRelease->removeEventFilter(this);
        m_showOnRelease = nullptr;
    }
    // Scrolling between a press and its release would move the control from under the pointer
    // and lose the click: a control clicked into focus is shown once the click is over.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_showOnRelease = now;
        now->installEventFilter(this);
        return;
    }
    show(now);
}

bool FocusFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == m_showOnRelease) {
        watched->removeEventFilter(this);
        // After the control has taken the release, so that the click counts.
        QTimer::singleShot(0, this, [this, control = m_showOnRelease] {
            if (!control || control != m_showOnRelease)
                return; // the focus has moved on since
            m_showOnRelease = nullptr;
            if (control->hasFocus())
                show(control);
        });
    }
    return false;
}

void FocusFollower::show(QWidget *control)
{
    // With as much room around it as Qt leaves when Tab brings the focus out of sight.
    m_area->ensureWidgetVisible(control);
}
