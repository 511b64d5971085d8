// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

class QLineEdit;

// Keeps the "Other:" field one line of text that the window lays out at once, whether typed,
// pasted or set: a line break (CR LF, LF or CR) becomes one space, a tab stays, other control
// characters (C0 and DEL) are dropped, and text beyond MaxLength is cut.
class OtherTextValidator : public QValidator
{
    Q_OBJECT

public:
    // The most the field holds. With this much, it answers a key within some 5 ms here, and a
    // paste that fills it within some 25 ms: Qt's field takes in pasted text in a time that
    // grows with the square of its length (bench/field_bench).
    static constexpr int MaxLength = 20000;
    // What the field itself takes before validate() sees it, cutting the rest silently: room for
    // line breaks of two characters that become one, and the sign that text was cut.
    static constexpr int FieldLimit = MaxLength + MaxLength / 20;

    // Validates field, which owns it, and sets its length limit to FieldLimit.
    explicit OtherTextValidator(QLineEdit *field);

    // The text with line breaks made spaces and the other control characters but tab dropped;
    // the cursor position pos moves with the text before it.
    static QString oneLine(const QString &text, int &pos);

    // Makes input one line of at most MaxLength characters; always Acceptable.
    State validate(QString &input, int &pos) const override;

Q_SIGNALS:
    // Text was cut to MaxLength characters.
    void textCut() const;
};
