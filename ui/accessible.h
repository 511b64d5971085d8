// SPDX-License-Identifier: MIT
// The roles screen readers are told for the program's own kinds of widgets, beyond what Qt's
// widgets say of themselves: the letter form's sections, their headings and separator lines, the
// status bar's notices, and the program picture. Names and descriptions are the widgets' own
// accessible ones.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace accessible {

// Qt's accessibility factory for those widgets; installed by the application object.
QAccessibleInterface *interfaceFor(const QString &className, QObject *object);

} // namespace accessible
