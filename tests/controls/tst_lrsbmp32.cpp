// SPDX-License-Identifier: MIT
#include "controls/lrsbmp32.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMetaProperty>
#include <QPainter>
#include <QTest>

namespace {

constexpr QRgb Grey = 0xFF9A9A9A;     // the parent's background, used by no test picture
constexpr QRgb Sentinel = 0xFFFF00FF; // left behind by any pixel the control fails to paint
constexpr QRgb White = 0xFFFFFFFF;
constexpr qint32 PureBlue = 0x0000FF;

// Pure blue among colours that differ from it in one channel by one step, so that only an
// exact RGB comparison picks the right pixels.
const QRgb Colours[] = {0xFF0000FF, 0xFF0000FE, 0xFF0100FF, 0xFF0001FF,
                        0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF, 0xFF000000};

// A 24-bit picture of blocks of block x block pixels, each block one of Colours.
QImage pattern(int width, int height, int block = 1)
{
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, Colours[(x / block + 3 * (y / block)) % std::size(Colours)]);
    }
    return picture;
}

// The pattern with some pixels fully transparent.
QImage translucentPattern()
{
    QImage picture = pattern(4, 4).convertToFormat(QImage::Format_ARGB32);
    picture.setPixel(1, 1, qRgba(0, 0, 255, 0));
    picture.setPixel(2, 3, qRgba(10, 20, 30, 0));
    return picture;
}

// What the control should show: the picture sampled nearest-neighbour at each pixel centre,
// with transparent pixels and pixels of RGB replaced shown in the background (white without
// a picture).
QImage expectedImage(const QImage &picture, QSize size, int replaced)
{
    QImage expected(size, QImage::Format_RGB32);
    if (picture.isNull()) {
        expected.fill(White);
        return expected;
    }
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int sx = int((x + 0.5) * picture.width() / size.width());
            const int sy = int((y + 0.5) * picture.height() / size.height());
            const QRgb pixel = picture.pixel(sx, sy);
            const bool keyed = replaced >= 0 && qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel))
                                                    == (0xFF000000 | QRgb(replaced));
            expected.setPixel(x, y, qAlpha(pixel) == 0 || keyed ? Grey : (pixel | 0xFF000000));
        }
    }
    return expected;
}

// The control as painted into an image filled with Sentinel, without any background fill.
QImage rendered(TLrsBmp &control)
{
    QImage image(control.size(), QImage::Format_RGB32);
    image.fill(Sentinel);
    control.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Empty if both images are the same, else where and how they first differ.
QString difference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width()).arg(actual.height()).arg(expected.width()).arg(expected.height());
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                    .arg(x).arg(y)
                    .arg(actual.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// A parent whose background is Grey, as a dialog's face would be.
struct GreyParent
{
    GreyParent()
    {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(Grey));
        widget.setPalette(palette);
    }
    QWidget widget;
};

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Delivers pending update requests and the paints they cause.
void flushPaints()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestLrsBmp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void newControl();
    void painting_data();
    void painting();
    void sizeFollowsPicture();
    void keepsItsOwnCopy();
    void repaints_data();
    void repaints();
    void designOutline();
};

void TestLrsBmp::cleanup()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

void TestLrsBmp::newControl()
{
    GreyParent parent;
    auto *control = new TLrsBmp(&parent.widget);

    // The published properties, in order, right after those of QWidget.
    const QMetaObject *meta = control->metaObject();
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 3);
    const int first = meta->propertyOffset();
    QCOMPARE(meta->property(first).name(), "BitMap");
    QCOMPARE(meta->property(first + 1).name(), "TransparentColor");
    QCOMPARE(meta->property(first + 2).name(), "Stretch");

    QVERIFY(control->property("BitMap").value<QImage>().isNull());
    QCOMPARE(control->property("TransparentColor").toInt(), -1);
    QCOMPARE(control->property("Stretch").toBool(), false);
    QVERIFY(!control->designMode());
    QCOMPARE(control->size(), QSize(32, 32));
    QVERIFY(control->testAttribute(Qt::WA_OpaquePaintEvent));

    // Windowless: showing it gives the control no native window of its own.
    parent.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent.widget));
    QVERIFY(!control->testAttribute(Qt::WA_NativeWindow));
    QVERIFY(!control->windowHandle());
    parent.widget.hide();
}

void TestLrsBmp::painting_data()
{
    QTest::addColumn<bool>("assign");              // false: a new control, never given a picture
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("transparentColor");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QSize>("resizeTo");           // invalid: left at the size it takes
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<int>("replaced");             // RGB shown in the background, or -1

    const QImage small = pattern(4, 4);
    const QImage blocks = pattern(8, 8, 2);
    const int systemColour = static_cast<qint32>(0x8000000Fu); // button face, top bit set
    const int topBitBlue = static_cast<qint32>(0x800000FFu);

    QTest::newRow("new control") << false << QImage() << -1 << false << QSize() << QSize(32, 32) << -1;
    QTest::newRow("empty picture") << true << QImage() << -1 << false << QSize() << QSize(32, 32) << -1;
    QTest::newRow("empty picture, stretched") << true << QImage() << PureBlue << true << QSize(50, 40) << QSize(50, 40) << -1;
    QTest::newRow("no key") << true << pattern(32, 32) << -1 << false << QSize() << QSize(32, 32) << -1;
    QTest::newRow("blue key") << true << pattern(32, 32) << PureBlue << false << QSize() << QSize(32, 32) << 0x0000FF;
    QTest::newRow("red key") << true << small << 0xFF0000 << false << QSize() << QSize(4, 4) << 0xFF0000;
    QTest::newRow("system colour") << true << small << systemColour << false << QSize() << QSize(4, 4) << -1;
    QTest::newRow("top bit and blue") << true << small << topBitBlue << false << QSize() << QSize(4, 4) << -1;
    QTest::newRow("top byte ignored") << true << small << 0x010000FF << false << QSize() << QSize(4, 4) << 0x0000FF;
    QTest::newRow("translucent picture") << true << translucentPattern() << -1 << false << QSize() << QSize(4, 4) << -1;
    QTest::newRow("resize refused") << true << small << -1 << false << QSize(50, 40) << QSize(4, 4) << -1;
    QTest::newRow("stretch larger") << true << small << -1 << true << QSize(8, 8) << QSize(8, 8) << -1;
    QTest::newRow("stretch larger, blue key") << true << small << PureBlue << true << QSize(8, 8) << QSize(8, 8) << 0x0000FF;
    QTest::newRow("stretch uneven, blue key") << true << small << PureBlue << true << QSize(12, 8) << QSize(12, 8) << 0x0000FF;
    QTest::newRow("stretch smaller") << true << blocks << -1 << true << QSize(4, 4) << QSize(4, 4) << -1;
    QTest::newRow("stretch smaller, blue key") << true << blocks << PureBlue << true << QSize(4, 4) << QSize(4, 4) << 0x0000FF;
}

void TestLrsBmp::painting()
{
    QFETCH(bool, assign);
    QFETCH(QImage, picture);
    QFETCH(int, transparentColor);
    QFETCH(bool, stretch);
    QFETCH(QSize, resizeTo);
    QFETCH(QSize, expectedSize);
    QFETCH(int, replaced);

    GreyParent parent;
    TLrsBmp control(&parent.widget);
    if (assign) {
        control.setBitMap(pattern(5, 3)); // an earlier picture must leave no trace
        control.setBitMap(picture);
    }
    control.setTransparentColor(transparentColor);
    control.setStretch(stretch);
    if (resizeTo.isValid())
        control.resize(resizeTo);

    QCOMPARE(control.size(), expectedSize);
    const QString diff = difference(rendered(control), expectedImage(picture, expectedSize, replaced));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestLrsBmp::sizeFollowsPicture()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *control = new TLrsBmp;
    layout->addWidget(control);
    window.resize(300, 200);

    control->setBitMap(pattern(40, 20));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(control->size(), QSize(40, 20)); // a layout cannot stretch it either

    control->setStretch(true);
    control->resize(120, 90);
    QCOMPARE(control->size(), QSize(120, 90));
    control->setBitMap(pattern(7, 9)); // a new picture resizes even when stretched
    QCOMPARE(control->size(), QSize(7, 9));
    control->resize(60, 30);
    control->setStretch(false);         // back to the picture's size
    QCOMPARE(control->size(), QSize(7, 9));

    control->setBitMap(QImage());
    QCOMPARE(control->size(), QSize(32, 32));
    window.hide();
}

void TestLrsBmp::keepsItsOwnCopy()
{
    GreyParent parent;
    TLrsBmp control(&parent.widget);
    QImage picture = pattern(4, 4);
    const QImage original = picture.copy();
    control.setBitMap(picture);
    picture.fill(Qt::red);

    const QString diff = difference(rendered(control), expectedImage(original, QSize(4, 4), -1));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestLrsBmp::repaints_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("repaint");

    // The control starts with a 4 x 4 picture, pure blue as key and Stretch off.
    QTest::newRow("same key") << QByteArray("TransparentColor") << QVariant(PureBlue) << false;
    QTest::newRow("new key") << QByteArray("TransparentColor") << QVariant(0x00FF00) << true;
    QTest::newRow("key off") << QByteArray("TransparentColor") << QVariant(-1) << true;
    QTest::newRow("same stretch") << QByteArray("Stretch") << QVariant(false) << false;
    QTest::newRow("new stretch") << QByteArray("Stretch") << QVariant(true) << true;
    QTest::newRow("picture of the same size") << QByteArray("BitMap")
                                              << QVariant(pattern(4, 4, 2)) << true;
}

void TestLrsBmp::repaints()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(bool, repaint);

    GreyParent parent;
    auto *control = new TLrsBmp(&parent.widget);
    control->setBitMap(pattern(4, 4));
    control->setTransparentColor(PureBlue);
    PaintCounter counter;
    control->installEventFilter(&counter);
    parent.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent.widget));
    QTRY_VERIFY(counter.paints > 0);
    flushPaints();

    counter.paints = 0;
    QVERIFY(control->setProperty(property.constData(), value));
    flushPaints();
    QCOMPARE(counter.paints > 0, repaint);
    parent.widget.hide();
}

void TestLrsBmp::designOutline()
{
    GreyParent parent;
    TLrsBmp control(&parent.widget);
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    control.setBitMap(red);

    QCOMPARE(rendered(control), red); // run time: nothing added

    control.setDesignMode(true);
    const QImage image = rendered(control);
    // Each edge of the rectangle is dashed: partly black, partly picture.
    const QRect edges[] = {{0, 0, 40, 1}, {0, 39, 40, 1}, {0, 0, 1, 40}, {39, 0, 1, 40}};
    for (const QRect &edge : edges) {
        int dark = 0;
        for (int y = edge.top(); y <= edge.bottom(); ++y) {
            for (int x = edge.left(); x <= edge.right(); ++x)
                dark += image.pixel(x, y) == qRgb(0, 0, 0);
        }
        QVERIFY2(dark >= 10 && dark <= 30, qPrintable(QStringLiteral("%1 black pixels on an edge").arg(dark)));
    }
    QCOMPARE(image.copy(1, 1, 38, 38), red.copy(1, 1, 38, 38));
}

QTEST_MAIN(TestLrsBmp)
#include "tst_lrsbmp32.moc"
