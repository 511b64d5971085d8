// SPDX-License-Identifier: MIT
// Text dropped on a line edit, mended before it reaches it.
#include "dropmending.h"

#include "mendedinput.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

namespace {

class DropMending : public QObject
{
public:
    explicit DropMending(QLineEdit *field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || event->type() != QEvent::Drop || m_field->isReadOnly())
            return false;
        return guardedMending([this, event] { return mend(static_cast<QDropEvent *>(event)); });
    }

private:
    bool mend(QDropEvent *drop)
    {
        const QString dropped = drop->mimeData()->text();
        if (dropped.isEmpty())
            return false;
        // The field puts dropped text in where it is dropped, and leaves its selection.
        const int at = m_field->cursorPositionAt(drop->position().toPoint());
        const std::optional<QString> mended = validatedInsertion(m_field, m_field->text(), at, dropped);
        if (!mended || *mended == dropped)
            return false;
        if (mended->isEmpty()) {
            drop->acceptProposedAction(); // nothing of it to take in
            return true;
        }
        // The same drop, of the mended text: it passes this filter as it is.
        QMimeData text;
        text.setText(*mended);
        QDropEvent mendedDrop(drop->position(), drop->possibleActions(), &text, drop->buttons(), drop->modifiers());
        mendedDrop.setDropAction(drop->dropAction());
        QCoreApplication::sendEvent(m_field, &mendedDrop);
        drop->setDropAction(mendedDrop.dropAction());
        drop->setAccepted(mendedDrop.isAccepted());
        return true;
    }

    QLineEdit *m_field;
};

} // namespace

void mendDrops(QLineEdit *field)
{
    new DropMending(field);
}
