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
    // The most the field holds: the longest text with which it answers every key well within
    // 100 ms (bench/field_bench); a million characters took a quarter of a second a key.
    static constexpr int MaxLength = 50000;
    // What the field itself takes before validate() sees it, cutting the rest silently: room
    // for line breaks of two characters that become one, and a sign that text was cut.
    static constexpr int FieldLimit = 2 * MaxLength;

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
