// SPDX-License-Identifier: MIT
// Where a top-level window opens: its outer rectangle, frame included, at a designed place and
// size, moved and then shrunk only as far as the screen's free area needs, set once more when a
// window manager's frame becomes known, and again when the free area changes before the window
// has been moved or sized.
#pragma once

#include <QRect>

class QWidget;

namespace windowplacement {

// The outer rectangle where it fits in the area; otherwise moved into it, along the axis that
// overflows, and shrunk only where it is larger.
QRect fitInto(QRect outer, const QRect &area);

// Places a window that has not been shown yet at the designed outer rectangle, fitted to the
// free area of the screen under its corner, and once its frame is known sets it again so that the
// frame, not the client area, takes that rectangle; until the window is moved or sized, also when
// the free area changes. From then on the window is the user's.
void place(QWidget *window, const QRect &designed);

} // namespace windowplacement
