// SPDX-License-Identifier: MIT
// Qt's own words in the user's language: the labels and buttons of its save dialog, the error
// box's OK, a field's context menu, as in every other Qt program on the desktop. Frimp's own
// texts, the letter's above all, stay English.
#pragma once

class QCoreApplication;

// Installs Qt's translation for the user's language into the application, where one is
// installed on the system. A right-to-left language turns the application's direction with it,
// and with it that of Qt's dialogs, menus and message boxes.
void installQtTranslation(QCoreApplication *application);
