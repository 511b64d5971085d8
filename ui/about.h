// SPDX-License-Identifier: MIT
// The about box: the program picture, the name with a tagline drawn anew from the slogans at
// every show, two paragraphs about the program and an OK button. Created once, hidden, and
// shown modally by the main window's "About..." button.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;
class TLrsBmp;

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);

private Q_SLOTS:
    // Seeds the random generator from the clock; runs once, when the dialog is created.
    void FormCreate();
    // Puts a randomly chosen slogan into the tagline; runs at every show.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void centreOnScreen();

    TLrsBmp *LrsBmp1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *BitBtn1 = nullptr;
};
