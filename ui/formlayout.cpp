// SPDX-License-Identifier: MIT
#include "formlayout.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

QFont designedFont(const QString &family, int pixelSize)
{
    // Clean sans serifs, narrowest metrics first, so that captions laid out for the original font
    // fit their places; DejaVu Sans, the widest, comes with every Debian desktop. Comic Neue is
    // drawn after Comic Sans. Qt keeps each substitute once, however often this runs.
    const QStringList sans = {u"Microsoft Sans Serif"_s, u"Arial"_s, u"Liberation Sans"_s, u"Arimo"_s,
                              u"Nimbus Sans"_s, u"FreeSans"_s, u"DejaVu Sans Condensed"_s, u"DejaVu Sans"_s};
    QFont::insertSubstitutions(u"MS Sans Serif"_s, sans);
    QFont::insertSubstitutions(u"Comic Sans MS"_s, QStringList{u"Comic Neue"_s} + sans);
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

FormSection::FormSection(int section, const QString &heading, QWidget *content)
    : QWidget(content)
{
    setObjectName(u"Section%1"_s.arg(section));
    // Announced by its heading; the container itself draws nothing.
    setAccessibleName(heading);

    if (section > 1) {
        // A sunken line along the top edge of its strip: the frame keeps the margins set here
        // however wide the form makes it.
        m_separator = new QFrame(this);
        m_separator->setObjectName(u"Bevel%1"_s.arg(section - 1));
        m_separator->setFrameShape(QFrame::HLine);
        m_separator->setFrameShadow(QFrame::Sunken);
        m_separator->resize(m_separator->width(), SeparatorHeight);
        m_separator->setFrameRect(QRect(0, 0, m_separator->width(), 2));
    }

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(u"Label%1"_s.arg(section));
    m_heading->setAccessibleName(heading);
    m_heading->adjustSize();
}

namespace formlayout {

namespace {

// The form as designed, in content coordinates.
constexpr QSize ContentSize(401, 1337);

// Each section's strip starts at its separator line (the first section's, with none, at the top of
// the content) and ends where the next one starts; its items run down from its first row.
struct SectionDesign
{
    int top;
    QPoint heading;
    int firstRow; // top of its first row of items
    int rowPitch; // from one row of items to the next
};
constexpr std::array<SectionDesign, flame::SectionCount> Sections{{
    {0, {5, 5}, 25, 20},
    {195, {5, 205}, 225, 20},
    {712, {5, 718}, 735, 21},
    {952, {5, 963}, 983, 20},
}};

constexpr int ItemLeft = 10;
constexpr QSize ItemSize(97, 17); // wider where its caption needs it

// The greeting grid mirrors the letter's: three columns, and a row that holds only its first
// item, widened over the middle column, and the next.
constexpr int GridColumns[] = {10, 155, 290};
constexpr int WideItem = 16;
constexpr int WideItemWidth = 181;
constexpr int WideRowSecondWidth = 111;

constexpr QRect OtherBox(10, 167, 51, 17);
constexpr QRect OtherField(65, 165, 301, 21);

// Below the last section, which ends at their top.
constexpr std::array<QRect, 3> Buttons{{{10, 1288, 75, 25}, {90, 1288, 75, 25}, {170, 1288, 75, 25}}};

// The scroll box, filling the client area of the window at its designed size.
constexpr int DesignedScrollBoxWidth = 478;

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

// Item n on a content that may grow as wide as reach (no narrower than designed) where a caption
// needs it.
ItemPlace itemPlace(int item, int reach)
{
    const int right = std::max(reach, ContentSize.width());
    const int section = flame::FlameCatalogue[std::size_t(item - 1)].section;
    const SectionDesign &design = Sections[std::size_t(section - 1)];
    if (item == flame::OtherItem) {
        // The box may take the gap before the field; the field moves right for the rest.
        return {OtherBox.x(), OtherBox.y(), OtherBox.width(), right - OtherField.width()};
    }
    if (section == 1) {
        const int wideRow = design.firstRow + design.rowPitch * ((WideItem - 1) / 3);
        if (item == WideItem)
            return {GridColumns[0], wideRow, WideItemWidth, GridColumns[2]};
        if (item == WideItem + 1)
            return {GridColumns[2], wideRow, WideRowSecondWidth, right};
        // Past the wide row, whose two items take three places.
        const int index = item < WideItem ? item - 1 : item;
        const int column = index % 3;
        return {GridColumns[column], design.firstRow + design.rowPitch * (index / 3), ItemSize.width(),
                column < 2 ? GridColumns[column + 1] : right};
    }
    const int row = item - flame::SectionStarts[std::size_t(section - 1)];
    return {ItemLeft, design.firstRow + design.rowPitch * row, ItemSize.width(), right};
}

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

// Height a check box takes: as designed unless the style's indicator is taller, as styles' size
// hints ask for more than they need to draw.
int itemHeight(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    return std::max(ItemSize.height(), box->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, box));
}

// How wide the content may grow without a horizontal bar at the window's designed size, where the
// vertical bar shows beside it.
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

} // namespace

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

Flow layOut(QScrollArea *area, const std::array<FormSection *, flame::SectionCount> &sections,
            const std::array<QCheckBox *, flame::ItemCount> &checkBoxes, QWidget *otherField,
            const std::array<QPushButton *, 3> &buttons)
{
    // Each control, and where it goes as designed, as wide and tall as the style needs it.
    QList<QWidget *> controls;
    QList<Flow::Control> wanted;
    const auto add = [&controls, &wanted](QWidget *control, const QRect &designed, int height) {
        controls.append(control);
        wanted.append({designed, height});
    };

    const int reach = designedViewWidth(area);
    CaptionWidth captionWidth;
    for (const flame::FlameItem &entry : flame::FlameCatalogue) {
        const std::size_t s = std::size_t(entry.section - 1);
        if (entry.number == flame::SectionStarts[s]) {
            QLabel *heading = sections[s]->heading();
            add(heading, QRect(Sections[s].heading, heading->size()), heading->height());
        }

        QCheckBox *box = checkBoxes[std::size_t(entry.number - 1)];
        const ItemPlace place = itemPlace(entry.number, reach);
        // Wider than designed only where the font in use needs it, and never over a neighbour.
        const int width = std::min(std::max(place.width, captionWidth(box)), place.right - place.x);
        add(box, QRect(place.x, place.y, width, ItemSize.height()), itemHeight(box));

        if (entry.number == flame::OtherItem) {
            // Moved right, keeping its width, just clear of a box whose caption needs the gap and more.
            const QRect field = OtherField.translated(std::max(0, place.x + width - OtherField.left()), 0);
            add(otherField, field, field.height());
        }
    }
    for (std::size_t n = 0; n < buttons.size(); ++n)
        add(buttons[n], Buttons[n], Buttons[n].height());

    // As wide as designed, or as a caption that reaches further needs; the separators run across.
    int width = ContentSize.width();
    for (const Flow::Control &control : std::as_const(wanted))
        width = std::max(width, control.designed.right() + 1);
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (QFrame *separator = sections[s]->separator())
            add(separator, QRect(0, Sections[s].top, width, FormSection::SeparatorHeight),
                FormSection::SeparatorHeight);
    }

    // Down the form, making room where the style makes controls taller than designed.
    const Flow flow(wanted);
    QWidget *content = area->widget();
    content->resize(width, flow.y(ContentSize.height()));
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const int top = flow.y(Sections[s].top);
        const int end = s + 1 < sections.size() ? Sections[s + 1].top : Buttons.front().top();
        sections[s]->setGeometry(0, top, width, flow.y(end) - top);
    }
    // Each in its section, or on the content itself.
    for (qsizetype n = 0; n < controls.size(); ++n) {
        QWidget *control = controls[n];
        control->setGeometry(flow.place(n).translated(-control->parentWidget()->mapTo(content, QPoint())));
    }
    return flow;
}

} // namespace formlayout
