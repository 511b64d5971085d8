// SPDX-License-Identifier: MIT
// Where the view of a scrolling form opens: at a start position, or lower where that would leave a
// control that must show at start cut off; with the keyboard focus on the first control in view.
// The view holds there while the window takes its final size, until the user scrolls or moves on.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

class StartView : public QObject
{
    Q_OBJECT

public:
    // For the area's content: the start position, the controls that must be wholly in view at
    // start, and the focus order, in which the first control in view takes the focus.
    StartView(QScrollArea *area, int position, QList<QWidget *> mustShow, QList<QWidget *> focusOrder);

    // Opens the view at its start; called as the window is first shown. Qt settles the scroll range
    // only after the first layout, and a window manager frames the window after it is mapped: the
    // view is opened again whenever its range changes, until the user scrolls or moves the focus.
    void open();

private:
    void apply();
    bool wholeInView(const QWidget *control) const;

    QScrollArea *m_area; // the parent
    int m_position;
    QList<QWidget *> m_mustShow;
    QList<QWidget *> m_focusOrder;
    bool m_holding = false;
    QPointer<QWidget> m_startFocus;
};
