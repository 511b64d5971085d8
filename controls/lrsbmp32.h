// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

// A windowless control that shows one picture, either at the picture's own size or scaled
// to the control, with one key colour of the picture shown in the control's background colour.
class TLrsBmp : public QWidget
{
    Q_OBJECT
    // The picture; the control keeps its own copy.
    Q_PROPERTY(QImage BitMap READ bitMap WRITE setBitMap)
    // Key colour: a value >= 0 is an RGB colour in Qt's 0x00RRGGBB layout (pure blue is
    // 0x0000FF; the top byte is ignored). Pixels of exactly that colour show the control's
    // background colour. Any negative value, such as the default -1, turns the key off.
    Q_PROPERTY(qint32 TransparentColor READ transparentColor WRITE setTransparentColor)
    // Off: the control's size is fixed to the picture's and shows it 1:1 (an empty picture leaves
    // the size free). On: the size is free and the picture is scaled to fill the control.
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)

public:
    explicit TLrsBmp(QWidget *parent = nullptr);

    // The picture; a null image when none is set.
    QImage bitMap() const { return m_bitMap; }
    // The key colour, or a negative value for none.
    qint32 transparentColor() const { return m_transparentColor; }
    // Whether the picture is scaled to the control.
    bool stretch() const { return m_stretch; }
    // Whether the control is shown in a form designer, which outlines it with a dashed frame.
    bool designMode() const { return m_designMode; }

    // The picture's size, or 32 x 32 without a picture.
    QSize sizeHint() const override;

public Q_SLOTS:
    // Takes a copy of the picture and resizes the control to it (32 x 32 for an empty picture).
    void setBitMap(const QImage &picture);
    void setTransparentColor(qint32 colour);
    void setStretch(bool stretch);
    void setDesignMode(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSizeLimits();

    QImage m_bitMap;
    qint32 m_transparentColor = -1;
    bool m_stretch = false;
    bool m_designMode = false;
};
