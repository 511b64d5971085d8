// SPDX-License-Identifier: MIT
#include "lrsbmp32.h"

#include <QPainter>

#include <optional>

namespace {

constexpr QSize EmptySize(32, 32);

// The one place a TransparentColor value becomes a pixel value: nothing for a negative
// value, else the opaque QRgb of its low 24 bits (0x00RRGGBB).
std::optional<QRgb> keyRgb(qint32 transparentColor)
{
    if (transparentColor < 0)
        return std::nullopt;
    return qRgb((transparentColor >> 16) & 0xFF, (transparentColor >> 8) & 0xFF,
                transparentColor & 0xFF);
}

// A copy of the picture in which every pixel whose RGB equals key is replaced by background.
QImage replaceKey(const QImage &picture, QRgb key, QRgb background)
{
    QImage copy = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                      : QImage::Format_RGB32);
    const QRgb rgbMask = 0x00FFFFFF;
    for (int y = 0; y < copy.height(); ++y) {
        auto *pixel = reinterpret_cast<QRgb *>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            if ((pixel[x] & rgbMask) == (key & rgbMask))
                pixel[x] = background;
        }
    }
    return copy;
}

} // namespace

TLrsBmp::TLrsBmp(QWidget *parent)
    : QWidget(parent)
{
    resize(EmptySize);
    // Every pixel of the rectangle is painted, so the parent need not paint beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TLrsBmp::sizeHint() const
{
    return m_bitMap.isNull() ? EmptySize : m_bitMap.size();
}

void TLrsBmp::setBitMap(const QImage &picture)
{
    // QImage copies on write: later changes to the caller's image never reach the control.
    m_bitMap = picture;
    updateSizeLimits();
    resize(sizeHint());
    updateGeometry();
    update(); // a picture of the same size does not resize, yet must be shown
}

void TLrsBmp::setTransparentColor(qint32 colour)
{
    if (colour == m_transparentColor)
        return;
    m_transparentColor = colour;
    update();
}

void TLrsBmp::setStretch(bool stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    updateSizeLimits();
    update();
}

void TLrsBmp::setDesignMode(bool on)
{
    if (on == m_designMode)
        return;
    m_designMode = on;
    update();
}

// Without Stretch the control always has the picture's size. Fixing the size here, rather
// than resizing while painting, also holds against resize() calls and layouts.
void TLrsBmp::updateSizeLimits()
{
    if (!m_stretch && !m_bitMap.isNull()) {
        setFixedSize(m_bitMap.size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TLrsBmp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);

    if (m_bitMap.isNull()) {
        painter.fillRect(rect(), Qt::white);
    } else {
        const QRgb background = palette().color(backgroundRole()).rgb();
        const std::optional<QRgb> key = keyRgb(m_transparentColor);
        const QImage source = key ? replaceKey(m_bitMap, *key, background) : m_bitMap;
        const QRect target = m_stretch ? rect() : QRect(QPoint(0, 0), source.size());

        // Translucent pixels are laid over the background: the control must cover every pixel.
        if (source.hasAlphaChannel())
            painter.fillRect(target, background);
        // Nearest-neighbour scaling keeps pixel art crisp.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, source);
    }

    if (m_designMode) {
        painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
