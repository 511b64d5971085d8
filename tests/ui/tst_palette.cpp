// SPDX-License-Identifier: MIT
// Every text of both forms stays readable under the desktop's palette, light or dark: the colour
// actually drawn has a contrast of at least 4.5:1 (WCAG's level AA for body text) against what it
// is drawn on. Measured in the pixels, so that a colour forced on a widget shows up.
#include "ui/about.h"
#include "ui/startup.h"
#include "ui/letter.h"
#include "windowsleft.h"

#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double MinimumContrast = 4.5;

// A dark palette of the kind dark desktop themes set.
QPalette darkPalette()
{
    QPalette dark;
    const QColor light(235, 235, 235);
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(45, 45, 48)},  {QPalette::WindowText, light},
        {QPalette::Base, QColor(30, 30, 32)},    {QPalette::AlternateBase, QColor(40, 40, 43)},
        {QPalette::Text, light},                 {QPalette::Button, QColor(55, 55, 60)},
        {QPalette::ButtonText, light},           {QPalette::BrightText, Qt::white},
        {QPalette::Light, QColor(80, 80, 85)},   {QPalette::Midlight, QColor(65, 65, 70)},
        {QPalette::Mid, QColor(40, 40, 43)},     {QPalette::Dark, QColor(25, 25, 27)},
        {QPalette::Shadow, Qt::black},           {QPalette::Highlight, QColor(42, 130, 218)},
        {QPalette::HighlightedText, Qt::white},  {QPalette::ToolTipBase, QColor(55, 55, 60)},
        {QPalette::ToolTipText, light},          {QPalette::PlaceholderText, QColor(160, 160, 160)},
    };
    for (const auto &[role, colour] : roles)
        dark.setColor(role, colour);
    return dark;
}

// WCAG relative luminance and contrast ratio.
double luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What is drawn in the given part of an image: its background, the colour most of it shows, and
// its ink, the colour that stands out most from that background (the core of the glyphs).
struct Drawn
{
    QRgb background = 0;
    QRgb ink = 0;
};

Drawn drawnIn(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    }
    Drawn drawn;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            drawn.background = it.key();
        }
    }
    drawn.ink = drawn.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (contrast(it.key(), drawn.background) > contrast(drawn.ink, drawn.background))
            drawn.ink = it.key();
    }
    return drawn;
}

// The widget a text is painted on: the nearest one, itself included, that fills its background.
QWidget *surfaceOf(QWidget *widget)
{
    while (!widget->isWindow() && !widget->autoFillBackground())
        widget = widget->parentWidget();
    return widget;
}

// The part of a widget that holds its text: a check box's caption, without its indicator.
QRect textArea(QWidget *widget)
{
    auto *box = qobject_cast<QCheckBox *>(widget);
    if (!box)
        return widget->rect();
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box) & box->rect();
}

} // namespace

class TestPalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { delete m_main; }
    void cleanup();

    void textsReadable_data();
    void textsReadable();

private:
    QWidget *formNamed(const QString &name) const
    {
        return name == u"frmMain" ? static_cast<QWidget *>(m_main) : m_about;
    }

    TfrmMain *m_main = nullptr;
    TfrmAbout *m_about = nullptr; // a child of the main window, which takes it along
    QPalette m_default;
};

void TestPalette::initTestCase()
{
    m_main = new TfrmMain;
    m_about = new TfrmAbout(m_main);
    m_default = QApplication::palette();
}

void TestPalette::cleanup()
{
    QApplication::setPalette(m_default);
    m_main->hide();
    m_about->hide();
    verifyNoWindowLeft();
}

void TestPalette::textsReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");

    for (const bool dark : {false, true}) {
        const char *palette = dark ? "dark" : "default";
        const auto add = [dark, palette](const char *form, const QString &name) {
            QTest::addRow("%s, %s %s", palette, form, qPrintable(name)) << dark << QString::fromLatin1(form) << name;
        };
        for (int n = 1; n <= 4; ++n)
            add("frmMain", u"Label%1"_s.arg(n));
        for (int n = 1; n <= 70; ++n)
            add("frmMain", u"CheckBox%1"_s.arg(n));
        add("frmMain", u"StatusPanel1"_s);
        add("frmMain", u"StatusPanel2"_s);
        for (int n = 1; n <= 4; ++n)
            add("frmAbout", u"Label%1"_s.arg(n));
    }
}

void TestPalette::textsReadable()
{
    QFETCH(bool, dark);
    QFETCH(QString, form);
    QFETCH(QString, name);

    if (dark)
        QApplication::setPalette(darkPalette());
    QWidget *window = formNamed(form);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QWidget *widget = window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QWidget *surface = surfaceOf(widget);
    const QImage image = surface->grab().toImage();
    const QRect area = textArea(widget).translated(widget->mapTo(surface, QPoint(0, 0)));
    QVERIFY(!area.isEmpty());

    const Drawn drawn = drawnIn(image, area);
    const double ratio = contrast(drawn.ink, drawn.background);
    QVERIFY2(ratio >= MinimumContrast,
             qPrintable(u"%1 on %2: %3:1"_s.arg(QColor(drawn.ink).name(), QColor(drawn.background).name())
                            .arg(ratio, 0, 'f', 1)));
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication();
    TestPalette test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_palette.moc"
