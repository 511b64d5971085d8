// SPDX-License-Identifier: MIT
#pragma once

namespace resources {

// Qt resource paths: the program picture (24-bit, pure blue background) and the application icon.
inline constexpr char PicturePath[] = ":/frimp.bmp";
inline constexpr char IconPath[] = ":/frimp.png";

} // namespace resources
