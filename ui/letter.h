// SPDX-License-Identifier: MIT
// The main window: the letter's seventy items in four sections on one scrolling panel, the
// "Other:" field, the buttons "Create...", "Clear" and "About...", and what they do.
#pragma once

#include "flame/catalogue.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>

class FormView;
class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class StatusNotice;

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

private:
    // Makes the form on the scrolling content; returns where the view starts, moved along with
    // the content there where the style needs more room than designed.
    int createContent();
    void createStatusBar();
    QList<QWidget *> focusOrder() const;

    QScrollArea *ScrollBox1 = nullptr;
    std::array<QCheckBox *, flame::ItemCount> CheckBoxes{}; // CheckBox1 .. CheckBox70
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    QPointer<QDialog> m_aboutBox;
    QString m_saveFileName;
    FormView *m_view = nullptr;
    StatusNotice *m_notice = nullptr; // says that the "Other:" text was cut
    bool m_opened = false;
};
