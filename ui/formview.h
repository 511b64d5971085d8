// SPDX-License-Identifier: MIT
// The view of a scrolling form: where it opens, and the focused control kept in view however the
// focus came to it.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

class FormView : public QObject
{
    Q_OBJECT

public:
    // The view opens at position, or lower where that would leave a control of mustShow cut off,
    // with the focus on the first control of focusOrder in view.
    FormView(QScrollArea *area, int position, QList<QWidget *> mustShow, QList<QWidget *> focusOrder);

    // Called as the window is first shown. Qt settles the scroll range only after the first
    // layout, and a window manager frames the window after it is mapped: the view opens again
    // whenever its range changes, until the user scrolls or moves the focus.
    void open();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusChanged(QWidget *now);
    void openAtStart();
    bool wholeInView(const QWidget *control) const;

    QScrollArea *m_area; // the parent
    int m_position;
    QList<QWidget *> m_mustShow;
    QList<QWidget *> m_focusOrder;
    bool m_holding = false;
    QPointer<QWidget> m_startFocus;
    QPointer<QWidget> m_showOnRelease; // took the focus from a mouse press
};
