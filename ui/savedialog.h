// SPDX-License-Identifier: MIT
// The main window's save dialog, SaveDialog1, made afresh for each run: the desktop's own save
// dialog wherever Qt offers one (GTK's file chooser under Qt's gtk3 platform theme, the desktop
// portal's under its xdgdesktopportal theme, the common dialog on Windows), Qt's widget dialog
// elsewhere. Either way it offers "Text Files (*.txt)" first and "All Files (*)", adds "txt" to
// a name without an extension, and replaces a file without a question; except the portal's
// dialog, which asks before replacing a file, and whose answer is the file, as named.
#pragma once

#include <QString>

class QWidget;

// Asks, modally to parent, for the file to save to, offering offered (a full path) when it is not
// empty. Returns the full path confirmed, or an empty string when the user cancelled.
QString askSaveFileName(QWidget *parent, const QString &offered);
