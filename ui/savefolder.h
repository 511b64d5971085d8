// SPDX-License-Identifier: MIT
// The folder the save dialog starts in.
#pragma once

#include <QString>

// A folder that exists and that Qt can name, for the save dialog to start in: the folder of the
// file offered (a full path, or empty), else the program's working folder, else the user's home
// folder, else the root folder. Qt's dialog would otherwise start in a folder that is gone, or
// take a folder it cannot name for a file in its parent, and offer that file's name.
QString saveDialogFolder(const QString &offered);
