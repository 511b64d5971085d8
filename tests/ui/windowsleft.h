// SPDX-License-Identifier: MIT
// The check, at the end of each test, that the test left no window on screen.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Fails the current test where a top-level window is still visible, naming each.
inline void verifyNoWindowLeft()
{
    QStringList visible;
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            visible << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                       : widget->objectName());
    }
    QVERIFY2(visible.isEmpty(), qPrintable(QStringLiteral("still visible: ") + visible.join(u", ")));
}
