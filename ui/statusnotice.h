// SPDX-License-Identifier: MIT
// A notice in a status bar for a few seconds, in place of the bar's panels, that screen readers
// speak whatever control has the focus. They present an object with the notification role as it
// shows; a message that QStatusBar::showMessage paints has no object of its own, and a change of
// the focused control's description reaches Orca from Qt 6.4 without its text.
#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>

class QStatusBar;

class StatusNotice : public QLabel
{
    Q_OBJECT

public:
    // Added to bar, hidden until shown: made when there is first something to say.
    explicit StatusNotice(QStatusBar *bar);

    // Shows text for timeout milliseconds, then gives the bar back to its panels. Shown again while
    // it shows, even with the same text, it is said again and its time starts anew.
    void showNotice(const QString &text, int timeout);

private:
    void appear();
    void end();

    QStatusBar *m_bar; // the parent
    QTimer m_timer;
    QList<QPointer<QWidget>> m_panels; // hidden while the notice shows
};
