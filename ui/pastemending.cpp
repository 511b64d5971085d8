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
        paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
        key->accept();
        return true;
    }

    // The menu's Paste calls the field's paste() slot: it calls this instead.
    void takeMenuPaste(QMenu *menu)
    {
        const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
        const QMetaObject &lineEdit = QLineEdit::staticMetaObject;
        const QMetaMethod fieldPaste = lineEdit.method(lineEdit.indexOfSlot("paste()"));
        for (QAction *action : menu->actions()) {
            if (QObject::disconnect(action, triggered, m_field, fieldPaste)) {
                connect(action, &QAction::triggered, this, [this] {
                    guardedMending([this] {
                        paste(QClipboard::Clipboard);
                        return true;
                    });
                });
            }
        }
    }

    // Pastes what the clipboard holds, mended, as Qt's own paste would put it in. The clipboard
    // is read here once, and never again by Qt's paste: each read waits for the clipboard's
    // owner, up to Qt's clipboard timeout where the owner never answers.
    void paste(QClipboard::Mode mode)
    {
        const QString pasted = QGuiApplication::clipboard()->text(mode);
        // Nothing to paste still takes the selection away, as in Qt's paste.
        if (pasted.isEmpty() && !m_field->hasSelectedText())
            return;
        // The paste takes the selection's place.
        const qsizetype at = m_field->hasSelectedText() ? m_field->selectionStart() : m_field->cursorPosition();
        const QString kept = m_field->text().remove(at, m_field->selectionLength());
        // What the validator cannot mend ahead, it deals with as the field takes it in.
        insertAsOneUndoStep(m_field, validatedInsertion(m_field, kept, at, pasted).value_or(pasted));
    }

    QLineEdit *m_field;
};

} // namespace

void mendPastes(QLineEdit *field)
{
    new PasteMending(field);
}
