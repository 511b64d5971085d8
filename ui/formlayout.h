// SPDX-License-Identifier: MIT
// The letter form's design and layout: the forms' fonts, the sections that hold the items, where
// the sections, headings, items, the "Other:" field and the buttons go on the scrolling content,
// how wide and tall a check box must be to show its caption and indicator under the style in use,
// and how the form makes room where a style needs more.
#pragma once

#include "flame/catalogue.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// A font of the forms as designed ("MS Sans Serif", "Comic Sans MS"), its height in pixels, not
// points, so that text keeps its size against the forms' pixel layout whatever dpi the screen
// reports; look-alikes stand in where the family is not installed.
QFont designedFont(const QString &family, int pixelSize);

// The forms' font: "MS Sans Serif", 11 pixels high (8 points at 96 dpi).
inline QFont formFont()
{
    return designedFont(QStringLiteral("MS Sans Serif"), 11);
}

// One section of the letter form: its separator line, its heading and its items held in one
// container, which screen readers announce by the heading as the focus moves into it.
class FormSection : public QWidget
{
    Q_OBJECT

public:
    // Section n (1..4) of the form's content, with its separator (none above the first) and its
    // heading; the form's layout places it and them.
    FormSection(int section, const QString &heading, QWidget *content);

    // Height of a separator's strip; its line runs along the top edge.
    static constexpr int SeparatorHeight = 6;

    QLabel *heading() const { return m_heading; }
    QFrame *separator() const { return m_separator; }

private:
    QFrame *m_separator = nullptr;
    QLabel *m_heading = nullptr;
};

namespace formlayout {

// Width a check box needs for its whole caption and focus frame. The style finds the frame only by
// laying the caption out again, so its reach past the caption is taken once, from the first box:
// a form's boxes share font and style.
class CaptionWidth
{
public:
    int operator()(const QCheckBox *box);

private:
    std::optional<int> m_focusReach; // how far the focus frame reaches past the caption
};

// The form's controls moved down, as little as will do, where a style makes them taller than
// designed. A taller control grows evenly about its designed middle, so that its caption stays on
// its row's line; taken from the top, each keeps its designed distance from those above unless it
// would overlap one, and then moves just clear of it, taking everything below along.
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

// Places the form's controls, made by the window with each section holding its own, on the
// area's content, and sizes the content around them.
Flow layOut(QScrollArea *area, const std::array<FormSection *, flame::SectionCount> &sections,
            const std::array<QCheckBox *, flame::ItemCount> &checkBoxes, QWidget *otherField,
            const std::array<QPushButton *, 3> &buttons);

} // namespace formlayout
