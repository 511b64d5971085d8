// SPDX-License-Identifier: MIT
// Text that an input method commits to a line edit, mended by the edit's validator before it
// reaches it (see mendedinput.h).
#pragma once

class QLineEdit;

// Has what input methods commit to field mended by its validator first; the field takes the
// mended commit as it takes any. What needs no mending, Qt takes in as usual.
void mendInputMethodCommits(QLineEdit *field);
