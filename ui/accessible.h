// SPDX-License-Identifier: MIT
#pragma once

class QAccessibleInterface;
class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QString;
class QWidget;

// What the program tells screen readers beyond what Qt's widgets say of themselves: the
// application's name as the user sees it, section headings, separators, pictures, and a line
// edit labelled by a widget that cannot be a QLabel buddy.
namespace accessible {

// Qt's accessibility factory for the program's objects; installed by the application object.
QAccessibleInterface *interfaceFor(const QString &className, QObject *object);

// Each of these marks a widget of a form once it is built, before it is first shown.

// Makes a label read as a heading.
void setHeading(QLabel *label);

// Makes a line frame read as a separator.
void setSeparator(QFrame *line);

// Makes a sibling widget, such as a check box, the label of an edit: the edit reports it as its
// label and takes its name from it unless it has an accessible name of its own.
void setLabelledBy(QLineEdit *edit, const QWidget *label);

} // namespace accessible
