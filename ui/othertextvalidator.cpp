// SPDX-License-Identifier: MIT
#include "othertextvalidator.h"

#include <QLineEdit>

#include <algorithm>

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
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
    const auto end = text.cend();
    auto from = std::find_if(text.cbegin(), end, [](QChar c) { return isControl(c) && c != u'\t'; });
    if (from == end)
        return text; // the usual case, at every key

    QString line(text.cbegin(), from - text.cbegin());
    line.reserve(text.size());
    const int oldPos = pos;
    for (auto c = from; c != end; ++c) {
        const qsizetype index = c - text.cbegin();
        if (*c == u'\r' && c + 1 != end && c[1] == u'\n') {
            // One space for the pair; the cursor between them goes after it.
            line += u' ';
            ++c;
            if (index + 1 < oldPos)
                --pos;
        } else if (*c == u'\r' || *c == u'\n') {
            line += u' ';
        } else if (isControl(*c) && *c != u'\t') {
            if (index < oldPos)
                --pos;
        } else {
            line += *c;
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
        // field held already stays.
        const qsizetype excess = input.size() - MaxLength;
        const qsizetype at = std::clamp<qsizetype>(pos - excess, 0, MaxLength);
        input.remove(at, excess);
        pos = int(at);
        cut = true;
    }
    if (cut)
        Q_EMIT textCut();
    return Acceptable;
}
