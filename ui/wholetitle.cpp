// SPDX-License-Identifier: MIT
#include "wholetitle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionTitleBar>

void keepTitleWhole(QMessageBox *box)
{
    // The box sizes itself to its layout's minimum width as it shows: a strip of that width across
    // the layout widens it. QMessageBox lays its parts out on a grid.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid)
        return;

    // The desktop's title font as the platform theme gives it, bold as most window managers draw
    // titles by default.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int title = QFontMetrics(font).horizontalAdvance(box->windowTitle());
    // Beside it, the window menu's, minimise, maximise and close buttons, each about as wide as a
    // title bar is tall.
    QStyleOptionTitleBar option;
    option.initFrom(box);
    const int buttons = 4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, box);
    const QMargins margins = grid->contentsMargins();
    const int width = title + buttons - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
