// SPDX-License-Identifier: MIT
#include "startview.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

StartView::StartView(QScrollArea *area, int position, QList<QWidget *> mustShow, QList<QWidget *> focusOrder)
    : QObject(area), m_area(area), m_position(position), m_mustShow(std::move(mustShow)),
      m_focusOrder(std::move(focusOrder))
{
    QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_holding)
            apply();
    });
    // Scrolled by the user: with the wheel, the keys or the bar itself.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_holding = false; });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now != m_startFocus && m_area->widget()->isAncestorOf(now))
            m_holding = false;
    });
}

void StartView::open()
{
    m_holding = true;
    apply();
}

void StartView::apply()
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

bool StartView::wholeInView(const QWidget *control) const
{
    const QWidget *viewport = m_area->viewport();
    return viewport->rect().contains(QRect(control->mapTo(viewport, QPoint()), control->size()));
}
