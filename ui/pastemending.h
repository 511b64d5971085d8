// SPDX-License-Identifier: MIT
// Pastes into a line edit, by key and from its context menu, mended by the edit's validator
// before they reach it (see mendedinput.h).
#pragma once

class QLineEdit;

// Has what is pasted into field, by the paste keys (Ctrl+V, Shift+Insert; Ctrl+Shift+Insert
// pastes X11's selection) or by the Paste of its standard context menu, mended by its validator
// first, and put in as one step to undo, with the clipboard read once for each paste.
void mendPastes(QLineEdit *field);
