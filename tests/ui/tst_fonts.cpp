// SPDX-License-Identifier: MIT
#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designedOrStandIn_data();
    void designedOrStandIn();
};

void TestFonts::designedOrStandIn_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("substitutes");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    QTest::newRow("form") << formFont() << u"MS Sans Serif"_s << formFontSubstitutes() << 11 << false;
    QTest::newRow("name heading") << headingFont(27, false) << u"Comic Sans MS"_s << headingFontSubstitutes() << 27
                                  << false;
    QTest::newRow("tagline") << headingFont(13, true) << u"Comic Sans MS"_s << headingFontSubstitutes() << 13 << true;
}

void TestFonts::designedOrStandIn()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QFETCH(QStringList, substitutes);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    // QFont returns what was requested, so these three hold even where the family is not
    // installed.
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);

    // The designed family where it is installed, else the first of its stand-ins that is, never
    // whatever default the system would give.
    const QStringList installed = QFontDatabase::families();
    const QStringList candidates = QStringList{family} + substitutes;
    const auto first = std::find_if(candidates.begin(), candidates.end(), [&installed](const QString &candidate) {
        return installed.contains(candidate, Qt::CaseInsensitive);
    });
    if (first == candidates.end())
        QSKIP("none of the families is installed");
    // QFontInfo tells which font was actually matched, unlike QFont.
    const QFontInfo used(font);
    QCOMPARE(used.family(), *first);
    QCOMPARE(used.pixelSize(), pixelSize);
}

// The font database needs the application object this main creates.
QTEST_MAIN(TestFonts)

#include "tst_fonts.moc"
