// SPDX-License-Identifier: MIT
// The windows' fonts: the families they were designed in, with look-alikes standing in where
// those are not installed.
#pragma once

#include <QFont>
#include <QStringList>

// The forms' font: "MS Sans Serif", 11 pixels high (8 points at 96 dpi).
QFont formFont();

// Families tried, in order, where "MS Sans Serif" is not installed.
QStringList formFontSubstitutes();

// The about box's headings: "Comic Sans MS".
QFont headingFont(int pixelSize, bool bold);

// Families tried, in order, where "Comic Sans MS" is not installed.
QStringList headingFontSubstitutes();
