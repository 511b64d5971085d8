// SPDX-License-Identifier: MIT
// The program's own pictures, read from the resources rcc compiles into an object library that
// Qt links straight into every target using this library.
#include "images.h"

#include <QImageReader>
#include <QString>

namespace resources {

namespace {

QImage read(const char *path, const char *format)
{
    // Left to guess, the reader offers the picture to every image format plugin installed,
    // loading each one, before its built-in readers.
    QImageReader reader(QString::fromLatin1(path), format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QImage picture()
{
    return read(PicturePath, "bmp");
}

QImage icon()
{
    return read(IconPath, "png");
}

} // namespace resources
