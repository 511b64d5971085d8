// SPDX-License-Identifier: MIT
#include "fonts.h"

namespace {

// Sizes in pixels, not points, so that text keeps its size against the forms' pixel layout
// whatever dpi the screen reports.
QFont designedFont(const QString &family, const QStringList &substitutes, int pixelSize)
{
    // Qt keeps each substitute once, however often this runs.
    QFont::insertSubstitutions(family, substitutes);
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QFont formFont()
{
    return designedFont(QStringLiteral("MS Sans Serif"), formFontSubstitutes(), 11);
}

QStringList formFontSubstitutes()
{
    // Clean sans serifs, narrowest metrics first, so that captions laid out for the original
    // font fit their places; DejaVu Sans, the widest, comes with every Debian desktop.
    return {
        QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Arial"),
        QStringLiteral("Liberation Sans"),
        QStringLiteral("Arimo"),
        QStringLiteral("Nimbus Sans"),
        QStringLiteral("FreeSans"),
        QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("DejaVu Sans"),
    };
}

QFont headingFont(int pixelSize, bool bold)
{
    QFont font = designedFont(QStringLiteral("Comic Sans MS"), headingFontSubstitutes(), pixelSize);
    font.setBold(bold);
    return font;
}

QStringList headingFontSubstitutes()
{
    // Comic Neue is drawn after Comic Sans; failing that, the forms' clean sans serifs.
    return QStringList{QStringLiteral("Comic Neue")} + formFontSubstitutes();
}
