// SPDX-License-Identifier: MIT
// The program in the user's language, run under a locale made for it (in_locale.sh) and, with
// -reverse, under Qt's own option: Qt's words in that language, the system's own words for an
// error in it whatever the locale's encoding, and Frimp's windows, whose texts are English, left
// to right whatever the language's direction.
#include "ui/about.h"
#include "ui/startup.h"
#include "ui/letter.h"

#include "flame/textfile.h"

#include "modalscript.h"
#include "savesteps.h"
#include "windowsleft.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <iconv.h>
#include <langinfo.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// What Qt says for itself in the user's language.
struct Expected
{
    QString save;
    QString cancel;
    QString undo; // the first entry of a field's context menu
};

Expected expected()
{
    switch (QLocale().language()) {
    case QLocale::German:
        return {u"Speichern"_s, u"Abbrechen"_s, u"Rückgängig"_s};
    case QLocale::Arabic:
        return {u"احفظ"_s, u"ألغِ"_s, u"تراجع"_s};
    case QLocale::Turkish:
        return {u"Kaydet"_s, u"İptal"_s, u"Geri al"_s};
    case QLocale::Japanese:
        return {u"保存(S)"_s, u"キャンセル"_s, u"元に戻す(U)"_s};
    default:
        return {u"Save"_s, u"Cancel"_s, u"Undo"_s};
    }
}

#ifdef Q_OS_UNIX
// Text in the locale's own encoding as UTF-16, converted by iconv.
QString fromLocaleEncoding(const QByteArray &text)
{
    const iconv_t converter = iconv_open("UTF-16LE", nl_langinfo(CODESET));
    if (converter == iconv_t(-1))
        return {};
    QByteArray in = text;
    QByteArray out(text.size() * 4 + 4, '\0');
    char *source = in.data();
    char *target = out.data();
    std::size_t inLeft = std::size_t(in.size());
    std::size_t outLeft = std::size_t(out.size());
    const std::size_t converted = iconv(converter, &source, &inLeft, &target, &outLeft);
    iconv_close(converter);
    if (converted == std::size_t(-1))
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(out.constData()), (target - out.data()) / 2);
}
#endif

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void qtWordsInUserLanguage();
    void formsLeftToRight();
    void systemWordsInLocaleEncoding();
};

void TestLanguage::initTestCase()
{
    qInfo().noquote() << u"locale %1 (languages %2)"_s.arg(QLocale().name(), QLocale().uiLanguages().join(u", "));
}

void TestLanguage::cleanup()
{
    verifyNoWindowLeft();
}

void TestLanguage::qtWordsInUserLanguage()
{
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Expected words = expected();

    // The save dialog's buttons, and its direction: left to right with the rest.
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
    QCOMPARE(dialogDirection, Qt::LeftToRight);

    // The "Other:" field's context menu, as the field makes it when the user asks for it.
    const std::unique_ptr<QMenu> menu(window.findChild<QLineEdit *>(u"Edit1"_s)->createStandardContextMenu());
    QVERIFY(!menu->actions().isEmpty());
    QCOMPARE(menu->actions().constFirst()->text().remove(u'&').section(u'\t', 0, 0), words.undo);
}

void TestLanguage::formsLeftToRight()
{
    // Right to left, Qt would mirror the forms and lay every caption out right to left
    // (":Other", "...Create").
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    TfrmMain main;
    TfrmAbout about(&main);
    const QWidget *content = main.findChild<QScrollArea *>(u"ScrollBox1"_s)->widget();
    QCOMPARE(main.findChild<QCheckBox *>(u"CheckBox21"_s)->mapTo(content, QPoint()), QPoint(10, 167));
    QCOMPARE(main.findChild<QPushButton *>(u"Button1"_s)->mapTo(content, QPoint()), QPoint(10, 1288));
    QCOMPARE(about.findChild<QLabel *>(u"Label1"_s)->pos(), QPoint(40, 5));
    for (const QWidget *form : {static_cast<QWidget *>(&main), static_cast<QWidget *>(&about)})
        QCOMPARE(form->layoutDirection(), Qt::LeftToRight);
}

void TestLanguage::systemWordsInLocaleEncoding()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows gives the system's words in UTF-16, in no locale's encoding");
#else
    // The C library words the error in the locale's language, in the locale's encoding.
    const QString words = fromLocaleEncoding(QByteArray(std::strerror(ENOENT)));
    QVERIFY(!words.isEmpty());
    ErrorBoxSeen seen;
    ModalScript script({closeErrorBox(seen)});
    TfrmMain::guard(nullptr, [] { throw flame::InOutError::fromSystemError(ENOENT); });
    QVERIFY2(script.finish(), "no error box came up");
    QCOMPARE(seen.text, u"Invalid filename."_s);
    QCOMPARE(seen.informativeText, words);
#endif
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication();
    // Qt's own widget dialog, whose words are Qt's, also where the platform has a dialog of its
    // own (the common dialog on Windows, whose words are the system's).
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TestLanguage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
