// SPDX-License-Identifier: MIT
// Enter on a focused push button: Return and keypad Enter click it as Space does.
#pragma once

class QPushButton;

// From now on Return and keypad Enter, with no modifier, click the button while it has the focus,
// once a press: like Space, a held key does not click again. The key goes no further.
void clickOnEnter(QPushButton *button);
