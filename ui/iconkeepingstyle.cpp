// SPDX-License-Identifier: MIT
#include "iconkeepingstyle.h"

#include <QGuiApplication>

IconKeepingStyle::IconKeepingStyle(QStyle *base)
    : QProxyStyle(base)
{
}

QIcon IconKeepingStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // The key below leaves the option out, so icons made with one are not kept.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Two keys for each icon keep the directions apart: icon 5 has 10 left to right, 11 right to
    // left.
    const int key = int(icon) * 2 + (QGuiApplication::isRightToLeft() ? 1 : 0);
    if (const auto kept = m_icons.constFind(key); kept != m_icons.cend())
        return *kept;
    const QIcon made = QProxyStyle::standardIcon(icon, option, widget);
    m_icons.insert(key, made);
    return made;
}
