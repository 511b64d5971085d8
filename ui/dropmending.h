// SPDX-License-Identifier: MIT
// Text dropped on a line edit, mended by the edit's validator before it reaches it (see
// mendedinput.h).
#pragma once

class QLineEdit;

// Has text dropped on field mended by its validator first; the field takes the mended text as it
// takes any drop. What needs no mending, Qt drops as usual.
void mendDrops(QLineEdit *field);
