// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace resources {

// Qt resource paths: the program picture (24-bit, pure blue background) and the application icon.
inline constexpr char PicturePath[] = ":/frimp.bmp";
inline constexpr char IconPath[] = ":/frimp.png";

// The program picture and the application icon as images; null where they cannot be read.
QImage picture();
QImage icon();

} // namespace resources
