// SPDX-License-Identifier: MIT
// The main window: the letter's seventy items in four sections on one scrolling panel, the
// "Other:" field, the buttons "Create...", "Clear" and "About...", what they do, and where the
// window opens.
#pragma once

#include "flame/catalogue.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    // The dialog that "About..." shows; the window does not own it.
    void setAboutBox(QDialog *box);

    // The check box of item n (1..70).
    QCheckBox *checkBox(int item) const;

    // The user's choices as they stand: the seventy ticks, and the text of Edit1 as the field
    // shows it, on one line.
    flame::FlameSelection selection() const;

    // The full path confirmed in the last save dialog; empty until then.
    QString saveFileName() const { return m_saveFileName; }

    // Runs an event handler's work. What it throws stops here, never unwinding through Qt's
    // frames, and is shown in the application's error box, modal to parent: the exception's
    // message and ".", the system's own words for the error beneath it. The program goes on.
    static void guard(QWidget *parent, const std::function<void()> &work) noexcept;

private Q_SLOTS:
    // "Create...": asks for a file name and writes the letter there. Errors propagate.
    void Button1Click();
    // "Clear": unticks every check box of this window.
    void Button2Click();
    // "About...": shows the about box modally; its result is of no interest.
    void Button3Click();

public:
    // The first show: a geometry given on Qt's command line (-geometry, -qwindowgeometry), which
    // Qt applies now, is the user's and stays; the rest of the designed place is kept. The view
    // opens.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes the form on the scrolling content; returns where the view starts, moved along with
    // the content there where the style needs more room than designed.
    int createContent();
    void createStatusBar();
    QList<QWidget *> focusOrder() const;
    // The view at its start, or lower where that would leave a button cut off, with the focus on
    // the first control of the focus order in view.
    void openView();
    // The window's outer rectangle, frame included, where it opens, fitted to the screen.
    QRect placement() const;
    // Placed again once a window manager has framed it, as on X11 the frame is known only then.
    void framed();

    QScrollArea *ScrollBox1 = nullptr;
    std::array<QCheckBox *, flame::ItemCount> CheckBoxes{}; // CheckBox1 .. CheckBox70
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    QPointer<QDialog> m_aboutBox;
    QString m_saveFileName;

    int m_startPosition = 0;
    bool m_holdingView = false; // the view opens again as its range changes, until the user moves
    QPointer<QWidget> m_startFocus;

    bool m_shown = false;
    std::optional<QPoint> m_userCorner; // given on Qt's command line
    bool m_userSize = false;
    bool m_waitingForFrame = false;
};
