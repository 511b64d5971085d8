// SPDX-License-Identifier: MIT
#include "accessible.h"

#include "controls/lrsbmp32.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace {

// Dynamic properties that mark the widgets this factory speaks for. The label of an edit is
// kept by object name and looked up among the edit's siblings, so it can never dangle.
constexpr char HeadingProperty[] = "accessibleHeading";
constexpr char LabelledByProperty[] = "accessibleLabelledBy";
constexpr char SeparatorProperty[] = "accessibleSeparator";

// Qt makes, and keeps, an interface for a widget as soon as the widget reports its first change,
// often while it is still being built. Dropping that one makes the next query come to this
// factory; nothing outside can hold it yet, since the widget has never been shown.
void forgetInterface(QObject *object)
{
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// The application by the name the user sees in its title bars, not the technical name that
// identifies it to the desktop.
class ApplicationInterface : public QAccessibleApplication
{
public:
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QGuiApplication::applicationDisplayName();
        return QAccessibleApplication::text(t);
    }
};

// A label that heads a section of a form.
class HeadingInterface : public QAccessibleWidget
{
public:
    explicit HeadingInterface(QLabel *label)
        : QAccessibleWidget(label, QAccessible::Heading)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A line that only separates parts of a form.
class SeparatorInterface : public QAccessibleWidget
{
public:
    explicit SeparatorInterface(QFrame *frame)
        : QAccessibleWidget(frame, QAccessible::Separator)
    {
    }
};

// A picture, described by its accessible name and description.
class PictureInterface : public QAccessibleWidget
{
public:
    explicit PictureInterface(QWidget *picture)
        : QAccessibleWidget(picture, QAccessible::Graphic)
    {
    }
};

// A single-line edit whose label is a sibling widget of any kind. Qt's own interface for line
// edits is not public and finds labels only among QLabel buddies, so this one provides the text
// interfaces too, from QLineEdit's public API. Text is read as displayed (masked in password
// mode); edits go through QLineEdit::insert() and del(), so they are validated like typing.
class LabelledEditInterface : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface
{
public:
    explicit LabelledEditInterface(QLineEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    QLineEdit *edit() const { return static_cast<QLineEdit *>(object()); }

    QWidget *label() const
    {
        const QWidget *parent = edit()->parentWidget();
        const QString name = edit()->property(LabelledByProperty).toString();
        if (!parent || name.isEmpty())
            return nullptr;
        return parent->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && edit()->accessibleName().isEmpty()) {
            if (const QWidget *labelWidget = label())
                return labelWidget->property("text").toString();
        }
        if (t == QAccessible::Value)
            return edit()->displayText();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value)
            replaceText(0, characterCount(), text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit()->isReadOnly();
        state.readOnly = edit()->isReadOnly();
        state.selectableText = true;
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        return state;
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Label) {
            if (QWidget *labelWidget = label()) {
                if (QAccessibleInterface *labelInterface = QAccessible::queryAccessibleInterface(labelWidget))
                    found.append({labelInterface, QAccessible::Label});
            }
        }
        return found;
    }

    // Text interface

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        startOffset = clamped(startOffset);
        edit()->setSelection(startOffset, clamped(endOffset) - startOffset);
    }

    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(clamped(position)); }

    QString text(int startOffset, int endOffset) const override
    {
        startOffset = clamped(startOffset);
        endOffset = endOffset < 0 ? characterCount() : clamped(endOffset);
        return edit()->displayText().mid(startOffset, std::max(0, endOffset - startOffset));
    }
    int characterCount() const override { return int(edit()->displayText().size()); }

    QRect characterRect(int offset) const override
    {
        const QRect local = localCharacterRect(offset);
        return local.isValid() ? QRect(edit()->mapToGlobal(local.topLeft()), local.size()) : QRect();
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = edit()->mapFromGlobal(point);
        const int count = characterCount();
        if (!edit()->rect().contains(local) || count == 0)
            return -1;
        // The last character that starts at or left of the point, if the point is on it.
        int low = 0;
        int high = count - 1;
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (localCharacterRect(middle).left() <= local.x())
                low = middle;
            else
                high = middle - 1;
        }
        const QRect character = localCharacterRect(low);
        return character.left() <= local.x() && local.x() <= character.right() ? low : -1;
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The edit scrolls to keep its cursor in view.
        edit()->setCursorPosition(clamped(endIndex));
        edit()->setCursorPosition(clamped(startIndex));
    }

    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // One run of plain text: no attributes anywhere.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editable text interface

    void deleteText(int startOffset, int endOffset) override
    {
        startOffset = clamped(startOffset);
        endOffset = clamped(endOffset);
        if (edit()->isReadOnly() || endOffset <= startOffset)
            return;
        edit()->setSelection(startOffset, endOffset - startOffset);
        edit()->del();
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        startOffset = clamped(startOffset);
        endOffset = clamped(endOffset);
        if (edit()->isReadOnly() || endOffset < startOffset)
            return;
        if (endOffset > startOffset)
            edit()->setSelection(startOffset, endOffset - startOffset);
        else
            edit()->setCursorPosition(startOffset);
        edit()->insert(text);
    }

private:
    int clamped(int offset) const { return std::clamp(offset, 0, int(edit()->text().size())); }

    // A character's box in the edit's own coordinates. The edit puts its cursor after a
    // character from halfway across it on; finding that point works whatever the edit has
    // scrolled, without its private layout.
    QRect localCharacterRect(int offset) const
    {
        const QString shown = edit()->displayText();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(edit()->font());
        const int width = metrics.horizontalAdvance(shown.mid(offset, 1));
        const int height = metrics.height();
        return {firstXReaching(offset + 1) - width / 2, (edit()->height() - height) / 2, width, height};
    }

    // The leftmost x, in the edit's coordinates, at which the edit places the cursor at or after
    // the given position.
    int firstXReaching(int position) const
    {
        const int reach = edit()->width() + QFontMetrics(edit()->font()).horizontalAdvance(edit()->displayText());
        const int y = edit()->height() / 2;
        int low = -reach;
        int high = reach;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (edit()->cursorPositionAt(QPoint(middle, y)) >= position)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }
};

} // namespace

namespace accessible {

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    if (object && object == QCoreApplication::instance())
        return new ApplicationInterface;

    if (className == QLatin1StringView(QLabel::staticMetaObject.className())) {
        auto *label = static_cast<QLabel *>(object);
        if (label->property(HeadingProperty).toBool())
            return new HeadingInterface(label);
    } else if (className == QLatin1StringView(QLineEdit::staticMetaObject.className())) {
        auto *edit = static_cast<QLineEdit *>(object);
        if (edit->property(LabelledByProperty).isValid())
            return new LabelledEditInterface(edit);
    } else if (className == QLatin1StringView(QFrame::staticMetaObject.className())) {
        auto *frame = static_cast<QFrame *>(object);
        if (frame->property(SeparatorProperty).toBool())
            return new SeparatorInterface(frame);
    } else if (className == QLatin1StringView(TLrsBmp::staticMetaObject.className())) {
        return new PictureInterface(static_cast<TLrsBmp *>(object));
    }
    return nullptr;
}

void setHeading(QLabel *label)
{
    label->setProperty(HeadingProperty, true);
    forgetInterface(label);
}

void setSeparator(QFrame *line)
{
    line->setProperty(SeparatorProperty, true);
    forgetInterface(line);
}

void setLabelledBy(QLineEdit *edit, const QWidget *label)
{
    Q_ASSERT(label->parentWidget() == edit->parentWidget() && !label->objectName().isEmpty());
    edit->setProperty(LabelledByProperty, label->objectName());
    forgetInterface(edit);
}

} // namespace accessible
