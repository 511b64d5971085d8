// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

class QLineEdit;

// Keeps the "Other:" field one line of whole characters that the window lays out at once and
// the letter writes as they stand, whether typed, pasted or set: a line break (CR LF, LF, CR,
// NEL, line or paragraph separator) becomes one space, a tab stays, other control characters
// (C0 and DEL) and surrogates without their other half are dropped, and text beyond MaxLength is
// cut, never inside a surrogate pair.
class OtherTextValidator : public QValidator
{
    Q_OBJECT

public:
    // The most the field holds, in UTF-16 code units as Qt counts a field's length. With this
    // much, it answers a key within some 5 ms here, and a paste that fills it within some 25 ms:
    // Qt's field takes in pasted text in a time that grows with the square of its length
    // (bench/field_bench).
    static constexpr int MaxLength = 20000;
    // What the field itself takes before validate() sees it, cutting the rest silently: room for
    // line breaks of two characters that become one, and the sign that text was cut.
    static constexpr int FieldLimit = MaxLength + MaxLength / 20;

    // Validates field, which owns it, and sets its length limit to FieldLimit.
    explicit OtherTextValidator(QLineEdit *field);

    // The text with line breaks made spaces, and the other control characters but tab and the
    // surrogates without their other half dropped; the cursor position pos moves with the text
    // before it.
    static QString oneLine(const QString &text, int &pos);

    // Makes input one line of at most MaxLength characters; always Acceptable.
    State validate(QString &input, int &pos) const override;

Q_SIGNALS:
    // Text was cut to MaxLength characters, or one fewer where the last would have been half of
    // a surrogate pair.
    void textCut() const;
};
