// SPDX-License-Identifier: MIT
// The "Other:" field's text: one line of whole characters, no longer than the field holds, however
// it comes in, with what the user puts in kept as steps to undo.
#pragma once

#include <QValidator>

class QLineEdit;

// A line break (CR LF, LF, CR, NEL, line or paragraph separator) becomes one space, a tab stays,
// other control characters (C0 and DEL) and surrogates without their other half are dropped, and
// text beyond MaxLength is cut, never inside a surrogate pair: the window lays out the line at
// once, and the letter writes it as it stands.
class OtherTextValidator : public QValidator
{
    Q_OBJECT

public:
    // In UTF-16 code units, as Qt counts a field's length: Qt's field takes in pasted text in a
    // time that grows with the square of its length (bench/field_bench).
    static constexpr int MaxLength = 20000;
    // What the field itself takes before validate() sees it, cutting the rest silently: room for
    // line breaks of two characters that become one, and the sign that text was cut.
    static constexpr int FieldLimit = MaxLength + MaxLength / 20;

    // Validates field, which owns it, and sets its length limit to FieldLimit.
    explicit OtherTextValidator(QLineEdit *field);

    // The cursor position pos moves with the text before it.
    static QString oneLine(const QString &text, int &pos);

    // Always Acceptable.
    State validate(QString &input, int &pos) const override;

Q_SIGNALS:
    // Cut to MaxLength characters, or one fewer where the last would have been half of a pair.
    void textCut() const;
};

// Makes field the "Other:" field: validated, and with what is pasted into it (by key or from its
// context menu), dropped on it or committed to it by an input method mended before it reaches it.
OtherTextValidator *makeOtherField(QLineEdit *field);
