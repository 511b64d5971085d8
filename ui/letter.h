// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;

namespace flame {
struct FlameSelection;
}

// The main window: the letter's seventy items on one scrolling panel, the "Other:" field,
// and the buttons "Create...", "Clear" and "About...".
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The dialog that "About..." shows; the window does not own it.
    void setAboutBox(QDialog *box);

    // The check box of item n (1..70).
    QCheckBox *checkBox(int item) const;

    // The user's choices as they stand: the seventy ticks and the text of Edit1.
    flame::FlameSelection selection() const;

    // The full path confirmed in the last save dialog; empty until then.
    QString saveFileName() const { return m_saveFileName; }

private Q_SLOTS:
    // "Create...": asks for a file name and writes the letter there. Errors propagate.
    void Button1Click();
    // "Clear": unticks every check box of this window.
    void Button2Click();
    // "About...": shows the about box modally; its result is of no interest.
    void Button3Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createContent();
    void createStatusBar();
    void setFocusOrder();
    void placeWindow();
    void settlePlacement();
    void showStartView();
    void followFocus(QWidget *old, QWidget *now);
    void reveal(QWidget *control);

    QScrollArea *ScrollBox1 = nullptr;
    std::array<QCheckBox *, 70> CheckBoxes{}; // CheckBox1 .. CheckBox70
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    QPointer<QDialog> m_aboutBox;
    QString m_saveFileName;
    bool m_opened = false;

    QList<QWidget *> m_focusOrder;
    // Until the window's frame is known: then its outer rectangle is placed once more.
    bool m_framePending = true;
    // The view opens at its start position, with the focus on the first control in view, and
    // holds there while the window takes its final size, until the user scrolls or moves on.
    bool m_holdStartView = false;
    QPointer<QWidget> m_startFocus;
    // A control that took the focus from a mouse press; shown once the click is over.
    QPointer<QWidget> m_revealOnRelease;
};
