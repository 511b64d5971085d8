// SPDX-License-Identifier: MIT
// The home folders that "~" names, found as shells find them.
#pragma once

#include <QString>

// The user's home folder: HOME where it is set, else the user's account entry (on Unix; Qt's
// QDir::homePath() gives the root folder where HOME is unset). Empty where there is neither.
QString homeFolder();

// The home folder of the user with that login name, from the account entries; empty where there
// is no such user, and on systems without them.
QString homeFolderOf(const QString &user);
