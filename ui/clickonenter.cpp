// SPDX-License-Identifier: MIT
#include "clickonenter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// QPushButton clicks on Enter only as an "auto default" button, which some styles draw with room
// for a default frame, and then clicks again at every repeat of a held key: a held Enter that
// closed a dialog would open it again.
class ClickOnEnter : public QObject
{
public:
    explicit ClickOnEnter(QPushButton *button)
        : QObject(button)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (!key->isAutoRepeat())
            static_cast<QPushButton *>(watched)->click();
        return true;
    }
};

} // namespace

void clickOnEnter(QPushButton *button)
{
    button->installEventFilter(new ClickOnEnter(button));
}
