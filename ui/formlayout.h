// SPDX-License-Identifier: MIT
// The letter form's layout: where its sections, headings, items, the "Other:" field and the
// buttons go on the scrolling content, and how wide a check box must be to show its caption.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QCheckBox;

namespace formlayout {

// The scrolling content, in pixels.
inline constexpr QSize ContentSize(401, 1337);

inline constexpr int ItemHeight = 17;
inline constexpr QRect Edit1Rect(65, 165, 301, 21);

// The buttons' row, below the last section.
inline constexpr int ButtonTop = 1288;
inline constexpr QSize ButtonSize(75, 25);

// Where a check box goes, in content coordinates: its corner, its width as designed, and how
// far right it may reach without running into its neighbour or off the content.
struct ItemPlace
{
    int x;
    int y;
    int width;
    int right;
};

// Item n, 1..70.
ItemPlace itemPlace(int item);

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

} // namespace formlayout
