// SPDX-License-Identifier: MIT
#pragma once

// Sets what holds for every window of the program, once the application object exists and before
// the first window is made: the names desktops and screen readers know it by, its icon, the
// forms' font, the style, the roles screen readers are told, and Qt's own words in the user's
// language. The program and its tests start from the same.
void applyApplicationDefaults();
