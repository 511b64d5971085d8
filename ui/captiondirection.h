// SPDX-License-Identifier: MIT
// Check boxes and push buttons that lay their captions out in their own direction. Qt lays a
// widget's text out in the application's direction, whatever the widget's own: on a right-to-left
// desktop the English captions of a left-to-right form would read "...Create" and ":Other".
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

template<class Button, QStyle::ControlElement Element>
class CaptionInOwnDirection : public Button
{
public:
    using Button::Button;

protected:
    // As the base class paints, with the painter in the widget's direction.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        painter.setLayoutDirection(this->layoutDirection());
        QStyleOptionButton option;
        this->initStyleOption(&option);
        painter.drawControl(Element, option);
    }
};

using DirectedCheckBox = CaptionInOwnDirection<QCheckBox, QStyle::CE_CheckBox>;
using DirectedPushButton = CaptionInOwnDirection<QPushButton, QStyle::CE_PushButton>;
