// SPDX-License-Identifier: MIT
#include "othertextvalidator.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// Breaks the line in Unicode-aware viewers. CR LF, one break, is taken as a pair.
bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\x85' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// Whether the surrogate pair at index is whole: a high surrogate followed by a low one.
bool isPair(const QString &text, qsizetype index)
{
    return text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate();
}

// Where the first character that oneLine() changes is; the text's size where there is none.
qsizetype firstToMend(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSurrogate()) {
            if (!isPair(text, i))
                return i;
            ++i;
        } else if (isLineBreak(c) || (isControl(c) && c != u'\t')) {
            return i;
        }
    }
    return text.size();
}

} // namespace

OtherTextValidator::OtherTextValidator(QLineEdit *field)
    : QValidator(field)
{
    // The field cuts what goes beyond its own limit silently, before validate(); a text that
    // reaches it tells validate() that something was cut.
    field->setMaxLength(FieldLimit);
    field->setValidator(this);
}

QString OtherTextValidator::oneLine(const QString &text, int &pos)
{
    const qsizetype from = firstToMend(text);
    if (from == text.size())
        return text; // the usual case, at every key

    QString line = text.left(from);
    line.reserve(text.size());
    const int oldPos = pos;
    for (qsizetype index = from; index < text.size(); ++index) {
        const QChar c = text[index];
        if (c == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n') {
            // One space for the pair; the cursor between them goes after it.
            line += u' ';
            if (index + 1 < oldPos)
                --pos;
            ++index;
        } else if (isLineBreak(c)) {
            line += u' ';
        } else if (c.isSurrogate() && isPair(text, index)) {
            line += c;
            line += text[++index];
        } else if (c.isSurrogate() || (isControl(c) && c != u'\t')) {
            // Written, a surrogate alone would become U+FFFD: what the field shows is what the
            // letter gets.
            if (index < oldPos)
                --pos;
        } else {
            line += c;
        }
    }
    return line;
}

QValidator::State OtherTextValidator::validate(QString &input, int &pos) const
{
    // At the field's own limit, it has cut what came in.
    bool cut = input.size() >= FieldLimit;
    input = oneLine(input, pos);
    if (input.size() > MaxLength) {
        // What goes beyond is the end of what was just put in, before the cursor; what the
        // field held already stays. A surrogate pair goes whole, or stays whole. A cluster of
        // characters shown as one (a letter and its accents, an emoji sequence) may be cut: what
        // stays is whole characters, written as the field shows them.
        qsizetype excess = input.size() - MaxLength;
        qsizetype at = std::clamp<qsizetype>(pos - excess, 0, MaxLength);
        if (at > 0 && input[at].isLowSurrogate()) {
            --at;
            ++excess;
        }
        if (at + excess < input.size() && input[at + excess].isLowSurrogate())
            ++excess;
        input.remove(at, excess);
        pos = int(at);
        cut = true;
    }
    if (cut)
        Q_EMIT textCut();
    return Acceptable;
}
