// SPDX-License-Identifier: MIT
// Where a top-level window opens: its outer rectangle, frame included, at a designed place and
// size, moved and then shrunk only as far as the screen's free area needs, set once more when a
// window manager's frame becomes known, and again when the free area changes before the window
// has been moved or sized.
#pragma once

#include <QRect>

class QWidget;

namespace windowplacement {

// For a window that has not been shown yet, on the screen under the designed corner.
void place(QWidget *window, const QRect &designed);

} // namespace windowplacement
