// SPDX-License-Identifier: MIT
// What the menders of pastes, drops and input methods' commits share: the validator's say on an
// insertion, and the insertion as one step to undo.
#include "mendedinput.h"

#include "application.h"
#include "dropmending.h"
#include "inputmethodmending.h"
#include "pastemending.h"

#include <QLineEdit>
#include <QString>
#include <QValidator>

#include <algorithm>

namespace {

// Ends the field's current step to undo. Qt's field makes one step of the characters inserted
// one after another until QWidgetLineControl::separate() is called: its paste() calls it before
// and after, and so does every move of the cursor, but QLineEdit::insert() does not, and there is
// no public call for it. Moving the cursor away and back is: it sends two cursor moves.
void endUndoStep(QLineEdit *field)
{
    if (field->hasSelectedText() || field->text().isEmpty())
        return; // removing the selection ends it; with no text, there is nothing to join
    const int at = field->cursorPosition();
    field->setCursorPosition(at > 0 ? at - 1 : at + 1);
    field->setCursorPosition(at);
}

} // namespace

void mendInput(QLineEdit *field)
{
    mendPastes(field);
    mendDrops(field);
    mendInputMethodCommits(field);
}

std::optional<QString> validatedInsertion(const QLineEdit *field, const QString &text, qsizetype at,
                                          const QString &inserted)
{
    // The field takes in no more than its length limit, then validates.
    const QStringView taken = QStringView(inserted).left(std::max<qsizetype>(0, field->maxLength() - text.size()));
    QString result = text;
    result.insert(at, taken);
    if (const QValidator *validator = field->validator()) {
        int pos = int(at + taken.size());
        if (validator->validate(result, pos) == QValidator::Invalid)
            return std::nullopt;
    }
    const QStringView before = QStringView(text).left(at);
    const QStringView after = QStringView(text).mid(at);
    if (result.size() < text.size() || !result.startsWith(before) || !result.endsWith(after))
        return std::nullopt;
    return result.mid(at, result.size() - text.size());
}

bool guardedMending(const std::function<bool()> &mend)
{
    bool handled = true;
    Application::guard([&] { handled = mend(); });
    return handled;
}

void insertAsOneUndoStep(QLineEdit *field, const QString &text)
{
    if (text.isEmpty() && !field->hasSelectedText())
        return; // nothing changes
    endUndoStep(field);
    field->insert(text);
    endUndoStep(field);
}
