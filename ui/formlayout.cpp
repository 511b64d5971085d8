// SPDX-License-Identifier: MIT
#include "formlayout.h"

#include "flame/catalogue.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace formlayout {

namespace {

// Width of a caption laid out on one line, as styles lay it out to place it: its letters'
// advances and the overhang of the last one (the hook of an "f"), rounded up.
int laidOutWidth(const QString &text, const QFont &font, const QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(QWIDGETSIZE_MAX);
    layout.endLayout();
    return int(std::ceil(line.naturalTextWidth()));
}

// Each section's strip starts at its separator (the first at the top of the content) and ends
// where the next one starts; the last ends above the buttons.
constexpr int SectionTops[flame::SectionCount + 1] = {0, 195, 712, 952, ButtonTop};
constexpr QPoint Headings[flame::SectionCount] = {{5, 5}, {5, 205}, {5, 718}, {5, 963}};

} // namespace

ItemPlace itemPlace(int item)
{
    const int right = ContentSize.width();
    if (item <= 20) {
        // The greeting grid mirrors the letter's: three columns, and a row 5 that holds only
        // item 16, widened over the middle column, and item 17.
        static constexpr int Columns[] = {10, 155, 290};
        if (item == 16)
            return {Columns[0], 125, 181, Columns[2]};
        if (item == 17)
            return {Columns[2], 125, 111, right};
        const int index = item <= 15 ? item - 1 : item;
        const int column = index % 3;
        return {Columns[column], 25 + 20 * (index / 3), 97, column < 2 ? Columns[column + 1] : right};
    }
    if (item == flame::OtherItem)
        return {10, 167, 51, Edit1Rect.left()};
    if (item <= 45)
        return {10, 225 + 20 * (item - 22), 97, right};
    if (item <= 55)
        return {10, 735 + 21 * (item - 46), 97, right};
    return {10, 983 + 20 * (item - 56), 97, right};
}

SectionPlace sectionPlace(int section)
{
    const int top = SectionTops[section - 1];
    const QRect rect(0, top, ContentSize.width(), SectionTops[section] - top);
    return {rect, section > 1 ? std::optional<int>(top) : std::nullopt, Headings[section - 1]};
}

int CaptionWidth::operator()(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.rect.setWidth(QWIDGETSIZE_MAX); // as if unbounded: nothing cut off yet
    const QStyle *style = box->style();
    const int textRight = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left()
                          + laidOutWidth(box->text(), box->font(), box);
    if (!m_focusReach) {
        option.text = box->text();
        const QRect focus = style->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, box);
        m_focusReach = focus.right() + 1 - textRight;
    }
    return textRight + std::max(0, *m_focusReach);
}

} // namespace formlayout
