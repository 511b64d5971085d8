// SPDX-License-Identifier: MIT
// The windows at a device pixel ratio of 2: laid out as at 1, every length doubled, and the
// program picture enlarged pixel for pixel, never smoothed.
#include "controls/lrsbmp32.h"
#include "resources/images.h"
#include "ui/about.h"
#include "ui/startup.h"
#include "ui/letter.h"
#include "windowsleft.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void layoutScales_data();
    void layoutScales();
    void pictureIsCrisp();
};

namespace {

// A shown form and its picture in device pixels.
QImage grabShown(QWidget *form)
{
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return {};
    return form->grab().toImage();
}

QWidget *newForm(const QString &name)
{
    if (name == u"frmMain")
        return new TfrmMain;
    return new TfrmAbout;
}

} // namespace

void TestHiDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestHiDpi::cleanup()
{
    verifyNoWindowLeft();
}

void TestHiDpi::layoutScales_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");

    QTest::newRow("main window, Create...") << u"frmMain"_s << u"Button1"_s;
    QTest::newRow("about box, OK") << u"frmAbout"_s << u"BitBtn1"_s;
    QTest::newRow("about box, picture") << u"frmAbout"_s << u"LrsBmp1"_s;
}

void TestHiDpi::layoutScales()
{
    QFETCH(QString, form);
    QFETCH(QString, control);

    std::unique_ptr<QWidget> window(newForm(form));
#ifdef Q_OS_WIN
    // Windows' style dots the focus frame, and at a scale of 2 the dots fall a pixel apart in the
    // window's picture and in the control's own: no control takes the focus.
    for (QWidget *child : window->findChildren<QWidget *>())
        child->setFocusPolicy(Qt::NoFocus);
#endif
    const QImage image = grabShown(window.get());
    QCOMPARE(image.size(), window->size() * 2);
    QCOMPARE(image.devicePixelRatio(), 2.0);

    // The control keeps its logical place and size; on screen both are twice as large: its own
    // drawing, laid over the window's at twice its logical rectangle, changes nothing there.
    auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    const QRect logical(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    QImage part = widget->grab().toImage();
    QCOMPARE(part.size(), logical.size() * 2);
    QImage spot = image.copy(QRect(logical.topLeft() * 2, logical.size() * 2))
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    spot.setDevicePixelRatio(1);
    part.setDevicePixelRatio(1);
    QImage overlaid = spot;
    QPainter(&overlaid).drawImage(0, 0, part);
    QCOMPARE(overlaid, spot);
    window->hide();
}

void TestHiDpi::pictureIsCrisp()
{
    TfrmAbout about;
    const QImage image = grabShown(&about);
    auto *picture = about.findChild<TLrsBmp *>(u"LrsBmp1"_s);
    QVERIFY(picture);
    const QImage source = QImage(QString::fromLatin1(resources::PicturePath)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(source.size(), QSize(32, 32));
    const QRgb background = about.palette().color(QPalette::Window).rgb();
    const QPoint origin = picture->mapTo(&about, QPoint(0, 0)) * 2;

    // Each pixel of the picture becomes a 2 x 2 block of exactly its colour (the key colour
    // showing the dialog's): any smoothing mixes neighbours at the block edges.
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            const QRgb expected = (pixel & 0xFFFFFF) == 0x0000FF ? background : pixel;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const QRgb shown = image.pixel(origin + QPoint(2 * x + dx, 2 * y + dy));
                    QVERIFY2(shown == expected,
                             qPrintable(u"picture pixel %1,%2 shows %3, expected %4"_s.arg(x).arg(y).arg(
                                 shown, 8, 16).arg(expected, 8, 16)));
                }
            }
        }
    }
    about.hide();
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication();
    TestHiDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
