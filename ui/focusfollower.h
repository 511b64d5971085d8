// SPDX-License-Identifier: MIT
// Keeps the focused control of a scroll area in view, however the focus came to it. QScrollArea
// scrolls to a control that Tab or Shift+Tab brings the focus to, but not to one the program or a
// click gives the focus.
#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

class FocusFollower : public QObject
{
    Q_OBJECT

public:
    explicit FocusFollower(QScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *now);
    void show(QWidget *control);

    QScrollArea *m_area; // the parent
    // A control that took the focus from a mouse press: shown once the click is over.
    QPointer<QWidget> m_showOnRelease;
};
