// SPDX-License-Identifier: MIT
#include "otherfield.h"

#include "application.h"

#include <QAction>
#include <QChildEvent>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>

#include <algorithm>
#include <optional>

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

// Runs a mending through the application's guard: an error in it (out of memory, with a long text)
// is shown in the error box, and the event is then taken as handled, so that the field does not
// try the same.
template<class Mend>
bool guarded(Mend mend)
{
    bool handled = true;
    Application::guard([&] { handled = mend(); });
    return handled;
}

// Qt's line edit forgets its whole undo history whenever its validator changes the text:
// QWidgetLineControl::finishChange() puts the validated text in place through internalSetText(),
// which clears the history. So what the user pastes, drops or commits by an input method is
// mended here before the field takes it in, and then passes the validator unchanged. What cannot
// be mended first (set by the program, pasted with the middle button, inserted by an assistive
// tool), the validator still mends.
class InputMending : public QObject
{
public:
    explicit InputMending(QLineEdit *field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildPolished:
            // QLineEdit::createStandardContextMenu() makes the menu as the field's child, which is
            // polished as it is about to show, with its actions in place. Qt still decides
            // whether and where it shows (not while an input method composes).
            if (auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(event)->child()))
                takeMenuPaste(menu);
            return false;
        case QEvent::KeyPress:
            return !m_field->isReadOnly() && guarded([&] { return pasteByKey(static_cast<QKeyEvent *>(event)); });
        case QEvent::Drop:
            return !m_field->isReadOnly() && guarded([&] { return mendDrop(static_cast<QDropEvent *>(event)); });
        case QEvent::InputMethod:
            return !m_field->isReadOnly()
                   && guarded([&] { return mendCommit(static_cast<QInputMethodEvent *>(event)); });
        default:
            return false;
        }
    }

private:
    bool pasteByKey(QKeyEvent *key)
    {
        if (!key->matches(QKeySequence::Paste))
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
            if (QObject::disconnect(action, triggered, m_field, fieldPaste))
                connect(action, &QAction::triggered, this, [this] {
                    guarded([this] {
                        paste(QClipboard::Clipboard);
                        return true;
                    });
                });
        }
    }

    // The clipboard is read here once, and never again by Qt's paste: each read waits for the
    // clipboard's owner, up to Qt's clipboard timeout where the owner never answers.
    void paste(QClipboard::Mode mode)
    {
        const QString pasted = QGuiApplication::clipboard()->text(mode);
        // Nothing to paste still takes the selection away, as in Qt's paste.
        if (pasted.isEmpty() && !m_field->hasSelectedText())
            return;
        QString kept;
        const qsizetype at = insertionPoint(kept);
        // What the validator cannot mend ahead, it deals with as the field takes it in.
        insertAsOneUndoStep(validatedInsertion(kept, at, pasted).value_or(pasted));
    }

    bool mendDrop(QDropEvent *drop)
    {
        const QString dropped = drop->mimeData()->text();
        if (dropped.isEmpty())
            return false;
        // The field puts dropped text in where it is dropped, and leaves its selection.
        const int at = m_field->cursorPositionAt(drop->position().toPoint());
        const std::optional<QString> mended = validatedInsertion(m_field->text(), at, dropped);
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

    bool mendCommit(QInputMethodEvent *input)
    {
        const QString committed = input->commitString();
        if (committed.isEmpty())
            return false;
        // The field puts the commit in place of its selection, then of the text the event asks
        // to replace, which starts where the cursor is.
        QString kept;
        qsizetype at = insertionPoint(kept);
        at = std::max<qsizetype>(0, at + input->replacementStart());
        if (input->replacementLength() > 0 && at + input->replacementLength() <= kept.size())
            kept.remove(at, input->replacementLength());
        const std::optional<QString> mended = validatedInsertion(kept, at, committed);
        if (!mended || *mended == committed)
            return false;
        // The same event, with the mended commit: it passes this filter as it is.
        QInputMethodEvent mendedInput(input->preeditString(), input->attributes());
        mendedInput.setCommitString(*mended, input->replacementStart(), input->replacementLength());
        QCoreApplication::sendEvent(m_field, &mendedInput);
        input->setAccepted(mendedInput.isAccepted());
        return true;
    }

    // Where what the field takes in at its cursor goes, in place of its selection; kept becomes
    // the field's text less the selection.
    qsizetype insertionPoint(QString &kept) const
    {
        const qsizetype at = m_field->hasSelectedText() ? m_field->selectionStart() : m_field->cursorPosition();
        kept = m_field->text().remove(at, m_field->selectionLength());
        return at;
    }

    // What the validator leaves of inserted, put in at position at of text: the insertion as the
    // field takes it in (no more than its length limit), validated with the text around it.
    // Nothing where the validator changes the text around the insertion; that is left to the
    // field. Signals the validator sends while validating are sent now.
    std::optional<QString> validatedInsertion(const QString &text, qsizetype at, const QString &inserted) const
    {
        const QStringView taken =
            QStringView(inserted).left(std::max<qsizetype>(0, m_field->maxLength() - text.size()));
        QString result = text;
        result.insert(at, taken);
        if (const QValidator *validator = m_field->validator()) {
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

    // As Qt's own paste does.
    void insertAsOneUndoStep(const QString &text)
    {
        if (text.isEmpty() && !m_field->hasSelectedText())
            return; // nothing changes
        endUndoStep();
        m_field->insert(text);
        endUndoStep();
    }

    // Qt's field makes one step of the characters inserted one after another until
    // QWidgetLineControl::separate() is called: its paste() calls it before and after, and so does
    // every move of the cursor, but QLineEdit::insert() does not, and there is no public call for
    // it. Moving the cursor away and back is: it sends two cursor moves.
    void endUndoStep()
    {
        if (m_field->hasSelectedText() || m_field->text().isEmpty())
            return; // removing the selection ends it; with no text, there is nothing to join
        const int at = m_field->cursorPosition();
        m_field->setCursorPosition(at > 0 ? at - 1 : at + 1);
        m_field->setCursorPosition(at);
    }

    QLineEdit *m_field; // the parent
};

} // namespace

OtherTextValidator::OtherTextValidator(QLineEdit *field)
    : QValidator(field)
{
    // A text that reaches the field's own limit tells validate() that something was cut.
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

OtherTextValidator *makeOtherField(QLineEdit *field)
{
    auto *validator = new OtherTextValidator(field);
    new InputMending(field);
    return validator;
}
