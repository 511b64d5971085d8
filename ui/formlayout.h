// SPDX-License-Identifier: MIT
// The letter form's layout: where its sections, headings, items, the "Other:" field and the
// buttons go on the scrolling content, how wide and tall a check box must be to show its caption
// and indicator under the style in use, and how the form makes room where a style needs more.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QCheckBox;
class QScrollArea;

namespace formlayout {

// The scrolling content as designed, in pixels.
inline constexpr QSize ContentSize(401, 1337);

inline constexpr int ItemHeight = 17;
inline constexpr QRect Edit1Rect(65, 165, 301, 21);

// The buttons' row, below the last section.
inline constexpr int ButtonTop = 1288;
inline constexpr QSize ButtonSize(75, 25);

// The scroll box, filling the client area of the window at its designed size.
inline constexpr int DesignedScrollBoxWidth = 478;

// How wide the view is with the window at its designed size: the scroll box less its frame and
// the vertical bar, which shows there since the content is taller than the view, as
// QAbstractScrollArea lays them out. The content may grow as wide without a horizontal bar.
int designedViewWidth(const QScrollArea *area);

// Where a check box goes, in content coordinates: its corner, its width as designed, and how
// far right it may reach without running into its neighbour or past the view (the "Other:" box:
// as long as the field still fits beside it).
struct ItemPlace
{
    int x;
    int y;
    int width;
    int right;
};

// Item n, 1..70, on a content that may grow as wide as reach (no narrower than designed) where a
// caption needs it.
ItemPlace itemPlace(int item, int reach);

// The "Other:" field: where designed, or moved right just clear of the "Other:" box where that
// box's caption needs the gap between them and more. The field keeps its width.
QRect edit1Rect(int otherBoxRight);

// A separator's strip; its line runs along the top edge.
inline constexpr int SeparatorHeight = 6;

// A section of the form, in content coordinates: the strip it takes across the content, its
// separator line's top (none above the first section) and its heading's corner.
struct SectionPlace
{
    QRect rect;
    std::optional<int> separatorY;
    QPoint heading;
};

// Section 1..4.
SectionPlace sectionPlace(int section);

// Width a check box needs to show its whole caption, and the focus frame around it, in its font.
// The style finds the focus frame by laying the caption out itself, so asking it for every box
// would lay out every caption twice. All the boxes of a form share font and style: the frame's
// reach past the caption is taken from the first box, and every caption is laid out once.
class CaptionWidth
{
public:
    int operator()(const QCheckBox *box);

private:
    std::optional<int> m_focusReach; // how far the focus frame reaches past the caption
};

// Height a check box takes: as designed, or the style's indicator where that is taller, so that
// the indicator is never cut off. Styles ask for more in their size hints than they need to draw
// (Fusion 19 pixels, where its 14 pixel indicator and the caption fit in 17): the form keeps the
// designed height wherever the indicator fits in it.
int itemHeight(const QCheckBox *box);

// The form's controls moved down to make room where a style makes them taller than designed.
//
// The rule: a control taller than designed grows evenly about its designed middle, so that its
// caption stays on the line of its row (the "Other:" caption level with the field's text). Taken
// from the top, every control keeps its designed distance from the controls above it unless it
// would then overlap one of them; it then moves down just clear of that one, and everything below
// it moves down as far with it. Where a style fits the design nothing moves; where it does not,
// rows move apart only as far as they must, and no further.
class Flow
{
public:
    struct Control
    {
        QRect designed; // its designed place, across as wide as it is under the style
        int height;     // its height under the style
    };

    explicit Flow(const QList<Control> &controls);

    // Where the control given n-th goes.
    QRect place(qsizetype n) const { return m_places.at(n); }

    // A height on the designed content, moved down as far as the controls at and above it moved:
    // where a section starts, where the view opens, where the content ends.
    int y(int designedY) const;

private:
    QList<QRect> m_places;
    QList<std::pair<int, int>> m_moves; // designed top of each control, top to bottom, and how far it moved
};

} // namespace formlayout
