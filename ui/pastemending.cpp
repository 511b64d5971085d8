// SPDX-License-Identifier: MIT
// Pastes into a line edit, by key and from its context menu, mended before they reach it.
#include "pastemending.h"

#include "mendedinput.h"

#include <QAction>
#include <QChildEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>

namespace {

class PasteMending : public QObject
{
public:
    explicit PasteMending(QLineEdit *field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field)
            return false;
        if (event->type() == QEvent::KeyPress)
            return guardedMending([this, event] { return pasteByKey(static_cast<QKeyEvent *>(event)); });
        if (event->type() == QEvent::ChildPolished) {
            // QLineEdit::createStandardContextMenu() makes the menu as the field's child, which is
            // polished as it is about to show, with its actions in place. Qt still decides
            // whether and where it shows (not while an input method composes).
            if (auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(event)->child()))
                takeMenuPaste(menu);
        }
        return false;
    }

private:
    bool pasteByKey(QKeyEvent *key)
    {
        if (!key->matches(QKeySequence::Paste) || m_field->isReadOnly())
            return false;
        // Qt's field pastes X11's selection on Ctrl+Shift+Insert, a binding only X11's key
        // scheme has.
        const bool selection = key->key() == Qt::Key_Insert
                               && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        if (!pasteMended(selection ? QClipboard::Selection : QClipboard::Clipboard))
            return false;
        key->accept();
        return true;
    }

    // The menu's Paste calls the field's paste() slot: it calls this instead.
    void takeMenuPaste(QMenu *menu)
    {
        const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
        const QMetaObject &lineEdit = QLineEdit::staticMetaObject;
        const QMetaMethod paste = lineEdit.method(lineEdit.indexOfSlot("paste()"));
        for (QAction *action : menu->actions()) {
            if (QObject::disconnect(action, triggered, m_field, paste)) {
                connect(action, &QAction::triggered, this, [this] {
                    if (!guardedMending([this] { return pasteMended(QClipboard::Clipboard); }))
                        m_field->paste();
                });
            }
        }
    }

    // Pastes what the clipboard holds, mended; false where it needs no mending, and is left to
    // Qt's own paste.
    bool pasteMended(QClipboard::Mode mode)
    {
        const QString pasted = QGuiApplication::clipboard()->text(mode);
        if (pasted.isEmpty())
            return false;
        // The paste takes the selection's place.
        const qsizetype at = m_field->hasSelectedText() ? m_field->selectionStart() : m_field->cursorPosition();
        const QString kept = m_field->text().remove(at, m_field->selectionLength());
        const std::optional<QString> mended = validatedInsertion(m_field, kept, at, pasted);
        if (!mended || *mended == pasted)
            return false;
        insertAsOneUndoStep(m_field, *mended);
        return true;
    }

    QLineEdit *m_field;
};

} // namespace

void mendPastes(QLineEdit *field)
{
    new PasteMending(field);
}
