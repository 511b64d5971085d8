// SPDX-License-Identifier: MIT
#include "formlayout.h"

#include "flame/catalogue.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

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

ItemPlace itemPlace(int item, int reach)
{
    const int right = std::max(reach, ContentSize.width());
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
    if (item == flame::OtherItem) {
        // The box may take the gap before the field; the field moves right for the rest.
        return {10, 167, 51, right - Edit1Rect.width()};
    }
    if (item <= 45)
        return {10, 225 + 20 * (item - 22), 97, right};
    if (item <= 55)
        return {10, 735 + 21 * (item - 46), 97, right};
    return {10, 983 + 20 * (item - 56), 97, right};
}

QRect edit1Rect(int otherBoxRight)
{
    return Edit1Rect.translated(std::max(0, otherBoxRight - Edit1Rect.left()), 0);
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
    // Right to left, styles put the caption at the far end of that box, and each mirrors its
    // rectangles its own way: measured left to right, as the width is the same either way.
    option.direction = Qt::LeftToRight;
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

int itemHeight(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    return std::max(ItemHeight, box->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, box));
}

int designedViewWidth(const QScrollArea *area)
{
    QStyleOption option;
    option.initFrom(area);
    const QStyle *style = area->style();
    int width = DesignedScrollBoxWidth - 2 * area->frameWidth() - area->verticalScrollBar()->sizeHint().width();
    // Styles that frame the view alone set the bar apart from the frame.
    if (style->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, &option, area))
        width -= style->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, &option, area);
    return width;
}

Flow::Flow(const QList<Control> &controls)
{
    // Taken from the top; controls with the same designed top in the order given.
    QList<qsizetype> order(controls.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&controls](qsizetype a, qsizetype b) {
        return controls[a].designed.top() < controls[b].designed.top();
    });

    m_places.resize(controls.size());
    int moved = 0; // how far everything from here down has moved
    for (const qsizetype n : order) {
        const QRect &designed = controls[n].designed;
        const int height = controls[n].height;
        // Grown evenly about its designed middle.
        const int top = designed.top() - (height - designed.height()) / 2;
        QRect place(designed.left(), top + moved, designed.width(), height);
        // Below every control placed before it that it would overlap, until it overlaps none.
        for (bool clear = false; !clear;) {
            clear = true;
            for (const qsizetype above : std::as_const(order)) {
                if (above == n)
                    break;
                if (m_places[above].intersects(place)) {
                    place.moveTop(m_places[above].bottom() + 1);
                    clear = false;
                }
            }
        }
        moved = place.top() - top;
        m_places[n] = place;
        m_moves.append({designed.top(), moved});
    }
}

int Flow::y(int designedY) const
{
    int moved = 0;
    for (const auto &[top, move] : m_moves) {
        if (top > designedY)
            break;
        moved = move;
    }
    return designedY + moved;
}

} // namespace formlayout
