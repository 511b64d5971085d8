// SPDX-License-Identifier: MIT
#include "formview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

FormView::FormView(QScrollArea *area, int position, QList<QWidget *> mustShow, QList<QWidget *> focusOrder)
    : QObject(area), m_area(area), m_position(position), m_mustShow(std::move(mustShow)),
      m_focusOrder(std::move(focusOrder))
{
    QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_holding)
            openAtStart();
    });
    // Scrolled by the user: with the wheel, the keys or the bar itself.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_holding = false; });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
}

void FormView::open()
{
    m_holding = true;
    openAtStart();
}

void FormView::focusChanged(QWidget *now)
{
    if (!now || !m_area->widget()->isAncestorOf(now))
        return;
    if (now != m_startFocus)
        m_holding = false;
    if (m_showOnRelease) {
        m_showOnRelease->removeEventFilter(this);
        m_showOnRelease = nullptr;
    }
    // QScrollArea scrolls to a control that Tab brings the focus to, but not to one the program
    // or a click gives it. Scrolling between a press and its release would move the control from
    // under the pointer and lose the click: a control clicked into focus is shown once the click
    // is over.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_showOnRelease = now;
        now->installEventFilter(this);
        return;
    }
    m_area->ensureWidgetVisible(now);
}

bool FormView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == m_showOnRelease) {
        watched->removeEventFilter(this);
        // After the control has taken the release, so that the click counts.
        QTimer::singleShot(0, this, [this, control = m_showOnRelease] {
            if (!control || control != m_showOnRelease)
                return; // the focus has moved on since
            m_showOnRelease = nullptr;
            if (control->hasFocus())
                m_area->ensureWidgetVisible(control);
        });
    }
    return false;
}

void FormView::openAtStart()
{
    QScrollBar *bar = m_area->verticalScrollBar();
    bar->setValue(m_position);
    // A view too short for all of them shows as many as it can from the end of the content.
    if (!std::all_of(m_mustShow.cbegin(), m_mustShow.cend(), [this](QWidget *c) { return wholeInView(c); }))
        bar->setValue(bar->maximum());

    // The keyboard starts at the first control of the focus order that is in view, not at the
    // top of the form, out of sight, where Space would tick a box the user cannot see.
    const auto first = std::find_if(m_focusOrder.cbegin(), m_focusOrder.cend(),
                                    [this](QWidget *control) { return wholeInView(control); });
    if (first != m_focusOrder.cend()) {
        m_startFocus = *first;
        m_startFocus->setFocus(Qt::OtherFocusReason);
    }
}

bool FormView::wholeInView(const QWidget *control) const
{
    const QWidget *viewport = m_area->viewport();
    return viewport->rect().contains(QRect(control->mapTo(viewport, QPoint()), control->size()));
}
