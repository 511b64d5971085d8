// SPDX-License-Identifier: MIT
#include "accessible.h"

#include "formsection.h"
#include "statusnotice.h"

#include "controls/lrsbmp32.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>

namespace accessible {

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    // Decided by class alone, the widget's own or its parent's, both fixed before Qt first asks:
    // the answer never changes once Qt has made and kept an interface.
    const auto is = [&className](const QMetaObject &kind) {
        return className == QLatin1StringView(kind.className());
    };
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);

    if (is(FormSection::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (is(StatusNotice::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (is(TLrsBmp::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // A section holds one label, its heading, and one plain frame, its separator line.
    if (qobject_cast<const FormSection *>(widget->parentWidget())) {
        if (is(QLabel::staticMetaObject))
            return new QAccessibleWidget(widget, QAccessible::Heading);
        if (is(QFrame::staticMetaObject))
            return new QAccessibleWidget(widget, QAccessible::Separator);
    }
    return nullptr;
}

} // namespace accessible
