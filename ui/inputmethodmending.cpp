// SPDX-License-Identifier: MIT
// Text that an input method commits to a line edit, mended before it reaches it.
#include "inputmethodmending.h"

#include "mendedinput.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

class InputMethodMending : public QObject
{
public:
    explicit InputMethodMending(QLineEdit *field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || event->type() != QEvent::InputMethod || m_field->isReadOnly())
            return false;
        return guardedMending([this, event] { return mend(static_cast<QInputMethodEvent *>(event)); });
    }

private:
    bool mend(QInputMethodEvent *input)
    {
        const QString committed = input->commitString();
        if (committed.isEmpty())
            return false;
        // The field puts the commit in place of its selection, then of the text the event asks
        // to replace, which starts where the cursor is.
        qsizetype at = m_field->hasSelectedText() ? m_field->selectionStart() : m_field->cursorPosition();
        QString kept = m_field->text().remove(at, m_field->selectionLength());
        at = std::max<qsizetype>(0, at + input->replacementStart());
        if (input->replacementLength() > 0 && at + input->replacementLength() <= kept.size())
            kept.remove(at, input->replacementLength());
        const std::optional<QString> mended = validatedInsertion(m_field, kept, at, committed);
        if (!mended || *mended == committed)
            return false;
        // The same event, with the mended commit: it passes this filter as it is.
        QInputMethodEvent mendedInput(input->preeditString(), input->attributes());
        mendedInput.setCommitString(*mended, input->replacementStart(), input->replacementLength());
        QCoreApplication::sendEvent(m_field, &mendedInput);
        input->setAccepted(mendedInput.isAccepted());
        return true;
    }

    QLineEdit *m_field;
};

} // namespace

void mendInputMethodCommits(QLineEdit *field)
{
    new InputMethodMending(field);
}
