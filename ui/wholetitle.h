// SPDX-License-Identifier: MIT
// A message box wide enough for its whole title in the window manager's title bar. Qt sizes a
// message box by its text and buttons, and allows for the title only as wide as the application's
// font sets it plus a small margin; window managers draw titles in a larger, often bold font,
// beside their own buttons, and cut what does not fit: the narrow error box's "Frimp v1.0" read
// "Fri… .0" under openbox.
#pragma once

class QMessageBox;

// Makes box, whose title is set, at least as wide as that title needs in the desktop's title font
// beside the frame's buttons.
void keepTitleWhole(QMessageBox *box);
