// SPDX-License-Identifier: MIT
#include "ui/about.h"

#include "modalscript.h"
#include "windowsleft.h"

#include "controls/lrsbmp32.h"
#include "flame/catalogue.h"
#include "flame/random.h"
#include "resources/images.h"
#include "ui/startup.h"
#include "ui/formlayout.h"
#include "ui/letter.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString sloganText(int index)
{
    const std::string_view text = flame::slogan(index);
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

QStringList allSlogans()
{
    QStringList slogans;
    for (int i = 0; i < flame::SloganCount; ++i)
        slogans << sloganText(i);
    return slogans;
}

template<class Control = QWidget>
Control *control(const QWidget *form, const char *name)
{
    return form->findChild<Control *>(QString::fromLatin1(name));
}

// How the about box is closed.
enum class CloseBy { OkClick, Enter, CloseBox };

void closeAboutBox(QWidget *modal, CloseBy how)
{
    switch (how) {
    case CloseBy::OkClick:
        QTest::mouseClick(control<QPushButton>(modal, "BitBtn1"), Qt::LeftButton);
        break;
    case CloseBy::Enter:
        QTest::keyClick(modal, Qt::Key_Return);
        break;
    case CloseBy::CloseBox:
        // What the window system's close box does.
        modal->windowHandle()->close();
        break;
    }
}

// Clicks a widget of a shown window through the window system, where modality applies.
void clickThroughWindow(QWidget *widget)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

// The size a text takes in a box of the given width, and the height of the given number of
// lines, in a font.
struct TextExtent
{
    int width;
    int height;
    int heightOfLines;
};

TextExtent extent(const QFont &font, const QString &text, int boxWidth, bool wrap, int lines)
{
    const QFontMetrics metrics(font);
    const int flags = wrap ? Qt::TextWordWrap : 0;
    const QRect box(0, 0, boxWidth, 10000);
    const QRect used = metrics.boundingRect(box, flags, text);
    QStringList filler;
    for (int i = 0; i < lines; ++i)
        filler << u"Xg"_s;
    return {used.width(), used.height(), metrics.boundingRect(box, 0, filler.join(u'\n')).height()};
}

} // namespace

Q_DECLARE_METATYPE(CloseBy)

class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { delete m_main; }
    void cleanup();

    void dialog();
    void controls_data();
    void controls();
    void headingFonts_data();
    void headingFonts();
    void fontsDesignedOrStandIn_data();
    void fontsDesignedOrStandIn();
    void textsFit_data();
    void textsFit();
    void okButton();
    void windowIcon();
    void createdHidden();
    void creationSeedsFromClock();
    void taglineDrawnAtEveryShow();
    void centredOnScreen();
    void modalFromAboutButton();
    void closingKeepsProgramRunning_data();
    void closingKeepsProgramRunning();
    void pictureStandsFree();

private:
    TfrmMain *m_main = nullptr;
    TfrmAbout *m_about = nullptr; // a child of the main window, which takes it along
};

void TestAbout::initTestCase()
{
    // As the program starts: the main window first, then the about box, hidden.
    m_main = new TfrmMain;
    m_about = new TfrmAbout(m_main);
    m_main->setAboutBox(m_about);
}

void TestAbout::cleanup()
{
    verifyNoWindowLeft();
}

void TestAbout::dialog()
{
    TfrmAbout about;
    QCOMPARE(about.objectName(), u"frmAbout");
    QCOMPARE(about.windowTitle(), u"About Frimp v1.0");
    QCOMPARE(about.size(), QSize(406, 194));
    QCOMPARE(about.minimumSize(), QSize(406, 194));
    QCOMPARE(about.maximumSize(), QSize(406, 194));

    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    QCOMPARE(about.font().family(), formFont().family());
    QCOMPARE(about.font().pixelSize(), 11);

    // The frame cannot be resized.
    about.resize(600, 400);
    QCOMPARE(about.size(), QSize(406, 194));
}

void TestAbout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("picture") << u"LrsBmp1"_s << u"TLrsBmp"_s << QRect(5, 10, 32, 32) << QString();
    QTest::newRow("name") << u"Label1"_s << u"QLabel"_s << QRect(40, 5, 157, 38)
                          << u"Frimp v1.0 - "_s;
    QTest::newRow("tagline before the first show")
        << u"Label2"_s << u"QLabel"_s << QRect(195, 17, 211, 21)
        << u"Made In America, Sadly Enough"_s;
    QTest::newRow("first paragraph") << u"Label3"_s << u"QLabel"_s << QRect(5, 60, 396, 46)
                                     << QString();
    QTest::newRow("second paragraph") << u"Label4"_s << u"QLabel"_s << QRect(5, 105, 396, 46)
                                      << QString();
    QTest::newRow("OK button") << u"BitBtn1"_s << u"QPushButton"_s << QRect(165, 160, 75, 25)
                               << u"OK"_s;
}

void TestAbout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    TfrmAbout about;
    auto *widget = about.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), &about);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->geometry(), geometry);

    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        if (text.isNull())
            QVERIFY(label->wordWrap() && label->text().size() > 40);
        else
            QCOMPARE(label->text(), text);
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), text);
    } else if (auto *picture = qobject_cast<TLrsBmp *>(widget)) {
        QCOMPARE(picture->transparentColor(), 0x0000FF);
        QVERIFY(!picture->stretch());
        QCOMPARE(picture->bitMap(), QImage(QString::fromLatin1(resources::PicturePath)));
    }
}

void TestAbout::headingFonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    QTest::newRow("name") << u"Label1"_s << 27 << false;
    QTest::newRow("tagline") << u"Label2"_s << 13 << true;
}

void TestAbout::headingFonts()
{
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    TfrmAbout about;
    auto *label = about.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->font().family(), u"Comic Sans MS");
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));

    // Where Comic Sans MS is missing, its look-alike stands in, not some default font.
    const QStringList installed = QFontDatabase::families();
    const QString used = QFontInfo(label->font()).family();
    if (installed.contains(u"Comic Sans MS"_s))
        QCOMPARE(used, u"Comic Sans MS");
    else if (installed.contains(u"Comic Neue"_s))
        QCOMPARE(used, u"Comic Neue");
    else
        QVERIFY2(QFont::substitutes(u"Comic Sans MS"_s).contains(used), qPrintable(used));
    QCOMPARE(QFontInfo(label->font()).pixelSize(), pixelSize);
}

void TestAbout::textsFit_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("lines");

    TfrmAbout about;
    const auto *name = control<QLabel>(&about, "Label1");
    const auto *tagline = control<QLabel>(&about, "Label2");
    QTest::newRow("name") << name->font() << name->text() << name->size() << false << 1;
    for (int i = 0; i < flame::SloganCount; ++i)
        QTest::addRow("tagline, slogan %d", i) << tagline->font() << sloganText(i)
                                               << tagline->size() << false << 1;

    // DejaVu Sans, the widest of the form font's stand-ins, comes with every Debian system.
    QFont widest(u"DejaVu Sans"_s);
    widest.setPixelSize(formFont().pixelSize());
    for (const char *paragraph : {"Label3", "Label4"}) {
        const auto *label = control<QLabel>(&about, paragraph);
        QTest::addRow("%s in the font in use", paragraph)
            << label->font() << label->text() << label->size() << true << 3;
#ifdef Q_OS_UNIX
        // A stand-in on Linux only: Windows has the form font itself.
        if (QFontDatabase::families().contains(widest.family()))
            QTest::addRow("%s in DejaVu Sans", paragraph)
                << widest << label->text() << label->size() << true << 3;
#endif
    }
}

void TestAbout::textsFit()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(QSize, box);
    QFETCH(bool, wrap);
    QFETCH(int, lines);

    const TextExtent used = extent(font, text, box.width(), wrap, lines);
    const QString shown = u"%1 x %2 in %3 (%4 lines: %5 high)"_s.arg(used.width)
                              .arg(used.height)
                              .arg(QFontInfo(font).family())
                              .arg(lines)
                              .arg(used.heightOfLines);
    QVERIFY2(used.width <= box.width(), qPrintable(shown));
    QVERIFY2(used.height <= box.height(), qPrintable(shown));
    QVERIFY2(used.height <= used.heightOfLines, qPrintable(shown));
}

void TestAbout::okButton()
{
    TfrmAbout about;
    auto *ok = control<QPushButton>(&about, "BitBtn1");
    QVERIFY(ok);
    QVERIFY(ok->isDefault());

    QSignalSpy finished(&about, &QDialog::finished);
    about.show();
    QVERIFY(!ok->icon().isNull());
    QVERIFY(!ok->icon().pixmap(16, 16).isNull());
    ok->click();
    QVERIFY(!about.isVisible());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
}

void TestAbout::windowIcon()
{
    // Premultiplied, so that fully transparent pixels compare equal whatever colour they had.
    const QImage expected = QImage(QString::fromLatin1(resources::IconPath))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!expected.isNull());
    for (QWidget *window : {static_cast<QWidget *>(m_main), static_cast<QWidget *>(m_about)}) {
        const QImage shown = window->windowIcon().pixmap(expected.size()).toImage();
        QVERIFY2(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied) == expected,
                 qPrintable(window->objectName()));
    }
}

void TestAbout::createdHidden()
{
    QVERIFY(!m_about->isVisible());
}

void TestAbout::creationSeedsFromClock()
{
    // The dialog seeds the generator with the time of day in milliseconds, which lies between
    // the two readings; one of the seeds in that range must reproduce what follows.
    const std::uint32_t before = flame::timeOfDayMillis();
    {
        TfrmAbout about;
    }
    const std::uint32_t after = flame::timeOfDayMillis();
    if (after < before)
        QSKIP("the clock passed midnight");

    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i)
        drawn.push_back(flame::randomBelow(1 << 30));

    bool reproduced = false;
    for (std::uint32_t seed = before; seed <= after && !reproduced; ++seed) {
        flame::randomSeed(seed);
        std::vector<int> again;
        for (int i = 0; i < 8; ++i)
            again.push_back(flame::randomBelow(1 << 30));
        reproduced = again == drawn;
    }
    QVERIFY(reproduced);
}

void TestAbout::taglineDrawnAtEveryShow()
{
    // With a fixed seed, every show takes exactly the next pick of one in ten.
    constexpr int Shows = 300;
    constexpr std::uint32_t Seed = 20240229;
    flame::randomSeed(Seed);
    std::vector<int> picks;
    for (int i = 0; i < Shows; ++i)
        picks.push_back(flame::randomBelow(flame::SloganCount));

    auto *tagline = control<QLabel>(m_about, "Label2");
    const QStringList slogans = allSlogans();
    std::set<QString> seen;
    flame::randomSeed(Seed);
    for (int i = 0; i < Shows; ++i) {
        m_about->show();
        const QString shown = tagline->text();
        m_about->hide();
        QVERIFY2(slogans.contains(shown), qPrintable(shown));
        QCOMPARE(shown, slogans[picks[std::size_t(i)]]);
        seen.insert(shown);
    }
    // Repeats are allowed, yet over so many shows every slogan comes up, the web address and
    // the design-time text included.
    QCOMPARE(seen.size(), std::size_t(flame::SloganCount));
}

void TestAbout::centredOnScreen()
{
    const QRect screen = m_about->screen()->availableGeometry();
    for (const QPoint &start : {QPoint(0, 0), QPoint(screen.right() - 50, screen.bottom() - 50)}) {
        m_about->move(start);
        m_about->show();
        const QPoint offCentre = m_about->frameGeometry().center() - screen.center();
        m_about->hide();
        QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1,
                 qPrintable(u"%1, %2 off centre"_s.arg(offCentre.x()).arg(offCentre.y())));
    }
}

void TestAbout::modalFromAboutButton()
{
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    auto *aboutButton = control<QPushButton>(m_main, "Button3");
    auto *clearButton = control<QPushButton>(m_main, "Button2");
    QCheckBox *box = m_main->checkBox(70);
    box->setChecked(true);

    QWidget *shown = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    bool clearedWhileUp = true;
    ModalScript script({[&](QWidget *modal) {
        shown = modal;
        modality = modal->windowModality();
        // The main window does not respond while the box is up.
        clickThroughWindow(clearButton);
        clearedWhileUp = !box->isChecked();
        closeAboutBox(modal, CloseBy::OkClick);
    }});
    clickThroughWindow(aboutButton);
    QVERIFY2(script.finish(), "the about box did not come up");

    QCOMPARE(shown, m_about);
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(!clearedWhileUp);
    QVERIFY(script.unexpected().isEmpty());
    QVERIFY(!m_about->isVisible());

    // Once it is gone, the same click reaches the main window again.
    clickThroughWindow(clearButton);
    QVERIFY(!box->isChecked());
    m_main->hide();
}

void TestAbout::closingKeepsProgramRunning_data()
{
    QTest::addColumn<CloseBy>("how");

    QTest::newRow("OK button") << CloseBy::OkClick;
    QTest::newRow("Enter") << CloseBy::Enter;
    QTest::newRow("close box") << CloseBy::CloseBox;
}

void TestAbout::closingKeepsProgramRunning()
{
    QFETCH(CloseBy, how);

    // In the program's own event loop, as the user would: open the box, close it, and see that
    // the loop runs on until something else ends it.
    constexpr int StillRunning = 42;
    ModalScript script({[how](QWidget *modal) { closeAboutBox(modal, how); }});
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QObject context;
    connect(m_about, &QDialog::finished, &context, [] {
        QTimer::singleShot(200, QCoreApplication::instance(),
                           [] { QCoreApplication::exit(StillRunning); });
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &context, [] { QCoreApplication::exit(-1); });
    watchdog.start(10000);

    m_main->show();
    QTimer::singleShot(0, &context, [this] {
        control<QPushButton>(m_main, "Button3")->click();
    });
    const int exitCode = QApplication::exec();
    watchdog.stop();

    QVERIFY2(script.finish(), "the about box did not come up");
    QCOMPARE(exitCode, StillRunning);
    QCOMPARE(lastClosed.size(), 0);
    QVERIFY(!m_about->isVisible());
    QVERIFY(m_main->isVisible());
    m_main->hide();
}

void TestAbout::pictureStandsFree()
{
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about));
    const QImage grabbed = m_about->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor face = m_about->palette().color(QPalette::Window);
    const QRect place = control(m_about, "LrsBmp1")->geometry();
    m_about->hide();

    const QImage picture = QImage(QString::fromLatin1(resources::PicturePath))
                               .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), place.size());
    QVERIFY(face.rgb() != qRgb(0, 0, 255));

    int background = 0;
    for (int y = 0; y < place.height(); ++y) {
        for (int x = 0; x < place.width(); ++x) {
            const QRgb shown = grabbed.pixel(place.topLeft() + QPoint(x, y));
            const QRgb drawn = picture.pixel(x, y);
            const QString where = u"pixel %1, %2"_s.arg(x).arg(y);
            QVERIFY2(shown != qRgb(0, 0, 255), qPrintable(where + u" is pure blue"_s));
            if (drawn == qRgb(0, 0, 255)) {
                ++background;
                QVERIFY2(shown == face.rgb(), qPrintable(where + u" is not the face colour"_s));
            } else {
                QVERIFY2(shown == drawn, qPrintable(where + u" of the figure changed"_s));
            }
        }
    }
    // The picture has a background to key out, and a figure.
    QVERIFY(background > 0 && background < place.width() * place.height());
}

void TestAbout::fontsDesignedOrStandIn_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("forms") << u"MS Sans Serif"_s << 11;
    QTest::newRow("about box's name") << u"Comic Sans MS"_s << 27;
}

void TestAbout::fontsDesignedOrStandIn()
{
    QFETCH(QString, family);
    QFETCH(int, pixelSize);

    const QFont font = designedFont(family, pixelSize);
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pixelSize(), pixelSize);
    // The designed family where it is installed, else the first of its stand-ins that is, never
    // whatever default the system would give.
    const QStringList installed = QFontDatabase::families();
    const QStringList candidates = QStringList{family} + QFont::substitutes(family);
    const auto first = std::find_if(candidates.begin(), candidates.end(), [&installed](const QString &candidate) {
        return installed.contains(candidate, Qt::CaseInsensitive);
    });
    if (first == candidates.end())
        QSKIP("none of the families is installed");
    const QFontInfo used(font);
    QCOMPARE(used.family().toLower(), first->toLower());
    QCOMPARE(used.pixelSize(), pixelSize);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication();
    TestAbout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about.moc"
