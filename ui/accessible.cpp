// SPDX-License-Identifier: MIT
#include "accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace accessible {

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    // Decided by class name alone, the widget's own or its parent's, both fixed before Qt first
    // asks: the answer never changes once Qt has made and kept an interface. Names, not the
    // classes, so that this knows nothing of the widgets it describes.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);

    if (className == u"FormSection")
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == u"StatusNotice")
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (className == u"TLrsBmp")
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // A section holds one label, its heading, and one plain frame, its separator line.
    if (const QWidget *parent = widget->parentWidget(); parent && parent->inherits("FormSection")) {
        if (className == u"QLabel")
            return new QAccessibleWidget(widget, QAccessible::Heading);
        if (className == u"QFrame")
            return new QAccessibleWidget(widget, QAccessible::Separator);
    }
    return nullptr;
}

} // namespace accessible
