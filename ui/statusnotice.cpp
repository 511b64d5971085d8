// SPDX-License-Identifier: MIT
#include "statusnotice.h"

#include <QSizeGrip>
#include <QStatusBar>

StatusNotice::StatusNotice(QStatusBar *bar)
    : QLabel(bar), m_bar(bar)
{
    setObjectName(QStringLiteral("StatusNotice"));
    setTextFormat(Qt::PlainText);
    hide();
    bar->addWidget(this, 1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StatusNotice::end);
}

void StatusNotice::showNotice(const QString &text, int timeout)
{
    setText(text);
    setAccessibleName(text);
    m_timer.start(timeout);
    // Once what brought the notice about has run its course: the events of a paste, spoken after
    // it, would cut the notice short.
    QMetaObject::invokeMethod(this, &StatusNotice::appear, Qt::QueuedConnection);
}

void StatusNotice::appear()
{
    if (!m_timer.isActive())
        return; // over before it appeared
    if (isVisible()) {
        hide(); // so that it shows, and is said, anew
    } else {
        m_panels.clear();
        for (QWidget *panel : m_bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (panel != this && panel->isVisible() && !qobject_cast<QSizeGrip *>(panel)) {
                m_panels << panel;
                panel->hide();
            }
        }
    }
    show();
}

void StatusNotice::end()
{
    hide();
    for (const QPointer<QWidget> &panel : std::as_const(m_panels)) {
        if (panel)
            panel->show();
    }
    m_panels.clear();
}
