// SPDX-License-Identifier: MIT
// The style's standard icons, made once and kept while the program runs.
#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The program's style: the style Qt chose (or the user did), handing out each of its standard
// icons once made. Qt's styles make a standard icon afresh on every call, decoding every picture
// of it, and each save dialog asks for its tool buttons', its buttons' and its file list's icons
// again as it is made.
class IconKeepingStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes over base.
    explicit IconKeepingStyle(QStyle *base);

    // The base style's icon, kept from the first call that asks for it without a style option:
    // what such an icon shows depends only on which one it is and on the layout direction.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> m_icons; // by icon and layout direction
};
