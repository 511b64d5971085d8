// SPDX-License-Identifier: MIT
// The program in the user's language and direction, run under a locale made for it (in_locale.sh)
// and, with -reverse, under Qt's own option: Qt's words in that language, its dialogs and menus
// in the desktop's direction, and Frimp's own windows, whose texts are English, drawn exactly as
// left to right whatever the direction, writing the same letter.
#include "ui/about.h"
#include "ui/application.h"
#include "ui/applicationdefaults.h"
#include "ui/letter.h"

#include "modalscript.h"
#include "savesteps.h"
#include "windowsleft.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Given on the command line; Qt takes it out before the test sees its arguments.
bool reverseOption = false;

// What Qt says for itself in the user's language, and the direction the desktop then has.
struct Expected
{
    QString save;
    QString cancel;
    QString undo; // the first entry of a field's context menu
    Qt::LayoutDirection direction;
};

Expected expected()
{
    Expected words;
    switch (QLocale().language()) {
    case QLocale::German:
        words = {u"Speichern"_s, u"Abbrechen"_s, u"Rückgängig"_s, Qt::LeftToRight};
        break;
    case QLocale::Arabic:
        words = {u"احفظ"_s, u"ألغِ"_s, u"تراجع"_s, Qt::RightToLeft};
        break;
    default:
        words = {u"Save"_s, u"Cancel"_s, u"Undo"_s, Qt::LeftToRight};
        break;
    }
    if (reverseOption)
        words.direction = words.direction == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
    return words;
}

QString describe(Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? u"right to left"_s : u"left to right"_s;
}

// A form as it shows on the screen, active, with the about box's tagline as designed (a new one
// is drawn at each show); for the main window, its whole scrolling content too.
QList<QImage> shown(QWidget *form)
{
    form->show();
    if (!QTest::qWaitForWindowActive(form))
        return {};
    // Laid out and scrolled as it opens: the scroll bars come with the layout.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (auto *tagline = form->findChild<QLabel *>(u"Label2"_s))
        tagline->setText(TfrmAbout::designTagline());
    QList<QImage> images{form->grab().toImage()};
    if (auto *content = form->findChild<QWidget *>(u"ScrollContent"_s))
        images << content->grab().toImage();
    form->hide();
    return images;
}

// Where two images of the same form differ: how many pixels, and in which rectangle.
QString difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return u"sizes %1x%2 and %3x%4"_s.arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    int count = 0;
    QRect where;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
        }
    }
    return u"%1 pixels differ, within %2,%3 %4x%5"_s.arg(count).arg(where.x()).arg(where.y()).arg(where.width()).arg(
        where.height());
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void qtWordsInUserLanguage();
    void formsDrawnLeftToRight_data();
    void formsDrawnLeftToRight();

private:
    // The lines of the letter a main window writes with items 1, 21, 22 and 70 ticked, but the
    // signature, whose slogan is drawn at random.
    QList<QByteArray> letter(TfrmMain *window, const QString &name);

    Qt::LayoutDirection m_desktopDirection = Qt::LeftToRight;
    QTemporaryDir m_dir;
};

void TestLanguage::initTestCase()
{
    m_desktopDirection = QGuiApplication::layoutDirection();
    qInfo().noquote() << u"locale %1 (languages %2), %3"_s.arg(QLocale().name(), QLocale().uiLanguages().join(u", "),
                                                                describe(m_desktopDirection));
    QVERIFY(m_dir.isValid());
    QCOMPARE(describe(m_desktopDirection), describe(expected().direction));
}

void TestLanguage::cleanup()
{
    QGuiApplication::setLayoutDirection(m_desktopDirection);
    verifyNoWindowLeft();
}

void TestLanguage::qtWordsInUserLanguage()
{
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Expected words = expected();

    // The save dialog's buttons, and its direction.
    QString save;
    QString cancel;
    Qt::LayoutDirection dialogDirection = Qt::LayoutDirectionAuto;
    QVERIFY(pressCreate(&window, {[&](QWidget *dialog) {
                            dialogDirection = dialog->layoutDirection();
                            auto *buttons = dialog->findChild<QDialogButtonBox *>();
                            QVERIFY(buttons);
                            save = buttons->button(QDialogButtonBox::Save)->text().remove(u'&');
                            cancel = buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&');
                            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                        }}));
    QCOMPARE(save, words.save);
    QCOMPARE(cancel, words.cancel);
    QCOMPARE(describe(dialogDirection), describe(words.direction));

    // The "Other:" field's context menu, as the field makes it when the user asks for it.
    const std::unique_ptr<QMenu> menu(window.findChild<QLineEdit *>(u"Edit1"_s)->createStandardContextMenu());
    QVERIFY(!menu->actions().isEmpty());
    QCOMPARE(menu->actions().constFirst()->text().remove(u'&').section(u'\t', 0, 0), words.undo);
    QCOMPARE(describe(menu->layoutDirection()), describe(words.direction));
}

QList<QByteArray> TestLanguage::letter(TfrmMain *window, const QString &name)
{
    for (int item : {1, 21, 22, 70})
        window->checkBox(item)->setChecked(true);
    const QString path = m_dir.filePath(name);
    if (!pressCreate(window, {saveAs(path)}))
        return {};
    QList<QByteArray> lines = letterLines(path + u".txt"_s);
    if (!lines.isEmpty())
        lines.removeLast();
    return lines;
}

void TestLanguage::formsDrawnLeftToRight_data()
{
    QTest::addColumn<bool>("reversed"); // set right to left, as -reverse does

    QTest::newRow("as the desktop has it") << false;
    QTest::newRow("right to left") << true;
}

void TestLanguage::formsDrawnLeftToRight()
{
    QFETCH(bool, reversed);

    // The forms as drawn left to right, and the letter the main window then writes.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QList<QImage> leftToRight;
    QList<QByteArray> letterLeftToRight;
    {
        TfrmMain main;
        TfrmAbout about(&main);
        leftToRight << shown(&main) << shown(&about);
        main.show();
        letterLeftToRight = letter(&main, u"left to right"_s);
        main.hide();
    }

    QGuiApplication::setLayoutDirection(reversed ? Qt::RightToLeft : m_desktopDirection);
    TfrmMain main;
    TfrmAbout about(&main);
    const QList<QImage> drawn = shown(&main) + shown(&about);
    const QStringList names{u"main window"_s, u"its content"_s, u"about box"_s};
    QCOMPARE(drawn.size(), names.size());
    QCOMPARE(leftToRight.size(), names.size());
    for (qsizetype n = 0; n < drawn.size(); ++n) {
        QVERIFY2(drawn[n] == leftToRight[n], qPrintable(names[n] + u": "_s + difference(drawn[n], leftToRight[n])));
    }
    main.show();
    const QList<QByteArray> written = letter(&main, u"desktop"_s);
    main.hide();
    QCOMPARE(written.size(), 76);
    QCOMPARE(written, letterLeftToRight);
}

int main(int argc, char *argv[])
{
    for (int n = 1; n < argc; ++n)
        reverseOption = reverseOption || std::strcmp(argv[n], "-reverse") == 0;
    Application application(argc, argv);
    applyApplicationDefaults();
    TestLanguage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
