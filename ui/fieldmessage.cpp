// SPDX-License-Identifier: MIT
// A message about a field, in the status bar and as the field's accessible description.
#include "fieldmessage.h"

#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QWidget>

namespace {

// Follows the status bar for one field: while the bar shows the field's message, the field
// describes itself with it.
class FieldMessage : public QObject
{
    Q_OBJECT

public:
    FieldMessage(QWidget *field, QStatusBar *bar)
        : QObject(field)
        , m_field(field)
        , m_bar(bar)
    {
        connect(bar, &QStatusBar::messageChanged, this, &FieldMessage::barChanged);
    }

    QStatusBar *bar() const { return m_bar; }

    void show(const QString &message, int timeout)
    {
        m_message = message;
        m_bar->showMessage(message, timeout);
        // Given once what brought the message about has reached the field: a paste sends
        // accessibility events of its own, and a screen reader speaking those would cut the
        // message short.
        if (!m_describePending) {
            m_describePending = true;
            QMetaObject::invokeMethod(this, &FieldMessage::describe, Qt::QueuedConnection);
        }
    }

private:
    void describe()
    {
        m_describePending = false;
        if (!m_bar || m_message.isEmpty() || m_bar->currentMessage() != m_message)
            return; // gone already
        // The same message again is a change too.
        if (m_field->accessibleDescription() == m_message)
            m_field->setAccessibleDescription(QString());
        else
            m_ownDescription = m_field->accessibleDescription();
        m_field->setAccessibleDescription(m_message);
    }

    void barChanged(const QString &shown)
    {
        if (shown == m_message)
            return;
        // Timed out, cleared, or another message in its place.
        if (m_field->accessibleDescription() == m_message)
            m_field->setAccessibleDescription(m_ownDescription);
        m_message.clear();
    }

    QWidget *m_field;
    QPointer<QStatusBar> m_bar;
    QString m_message;
    QString m_ownDescription;
    bool m_describePending = false;
};

} // namespace

void showFieldMessage(QStatusBar *bar, QWidget *field, const QString &message, int timeout)
{
    auto *shown = field->findChild<FieldMessage *>(QString(), Qt::FindDirectChildrenOnly);
    if (shown && shown->bar() != bar) {
        delete shown;
        shown = nullptr;
    }
    if (!shown)
        shown = new FieldMessage(field, bar);
    shown->show(message, timeout);
}

#include "fieldmessage.moc"
