// SPDX-License-Identifier: MIT
#include "ui/about.h"
#include "ui/startup.h"
#include "ui/letter.h"

#include "modalscript.h"
#include "savesteps.h"
#include "windowsleft.h"

#include "flame/catalogue.h"
#include "flame/textfile.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QScopeGuard>
#include <QWheelEvent>
#include <QWindow>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString captionOf(int item)
{
    const std::string_view caption = flame::FlameCatalogue[std::size_t(item - 1)].caption;
    return QString::fromLatin1(caption.data(), qsizetype(caption.size()));
}

// Rightmost column in which a widget's rendering differs from the background at its right edge.
int inkRight(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() / 2);
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background)
                return x;
        }
    }
    return -1;
}

// Rows in which a widget's rendering differs from the background at its bottom edge.
QList<int> inkRows(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QRgb background = image.pixel(image.width() / 2, image.height() - 1);
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

// The system's own words for one of its error numbers, as the error box gives them: the C
// library's on Unix, Windows' for its own codes.
QString systemWords(int error)
{
#ifdef Q_OS_WIN
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, DWORD(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString words = QString::fromWCharArray(text, int(length)).trimmed();
    ::LocalFree(text);
    return words;
#else
    return QString::fromLocal8Bit(std::strerror(error));
#endif
}

// How text reaches the "Other:" field.
enum class Entry {
    Paste,   // from the clipboard, with Ctrl+V
    SetText, // by the program
};

// How the user comes to a control.
enum class Approach { Focus, Pointer };

// Where a control is, against the view, before it gets the focus.
enum class Place {
    CutAtTop,    // partly above the view
    CutAtBottom, // partly below it
    OutOfSight,  // wholly out of it
};

// What pressing a key on a control of the window brings about.
enum class Effect { Nothing, Cleared, AboutBox, SaveDialog };

enum class Sizing {
    Exact,    // position and size as designed
    CheckBox, // as designed, wider only up to its neighbour, caption never cut off
    AutoSize, // position as designed, sized to its text
};

} // namespace

Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Sizing)
Q_DECLARE_METATYPE(Approach)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Effect)

class TestLetter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void window();
    void layout_data();
    void layout();
    void focusOrder();
    void initialScrollPosition_data();
    void initialScrollPosition();
    void startViewHoldsUntilUserMoves_data();
    void startViewHoldsUntilUserMoves();
    void focusedControlIsShown_data();
    void focusedControlIsShown();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void saveDialogOnlyWhileAsked_data();
    void saveDialogOnlyWhileAsked();
    void createCancelled();
    void createTwiceOffersFirstPath();
    void clearThenCreate();
    void otherTextOnlyWhenTicked();
    void writeErrorShowsBoxAndGoesOn_data();
    void writeErrorShowsBoxAndGoesOn();
    void letterGetsWhatTheFieldShows_data();
    void letterGetsWhatTheFieldShows();
    void guardShowsErrorBox_data();
    void guardShowsErrorBox();
    void guardWithoutError();

private:
    template<class T>
    T *find(const QString &name) const
    {
        T *child = m_window->findChild<T *>(name);
        if (!child)
            qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return child;
    }
    QCheckBox *box(int item) const { return find<QCheckBox>(u"CheckBox%1"_s.arg(item)); }
    QScrollArea *scrollBox() const { return find<QScrollArea>(u"ScrollBox1"_s); }
    // Whether the view shows all of a control.
    bool wholeInView(const QWidget *control) const
    {
        const QWidget *viewport = scrollBox()->viewport();
        return viewport->rect().contains(QRect(control->mapTo(viewport, QPoint()), control->size()));
    }
    // Puts text into the "Other:" field at its cursor.
    void enter(Entry entry, const QString &text);
    // Clicks "Create..." and lets the script answer the dialogs that come up.
    [[nodiscard]] bool create(QList<ModalScript::Step> steps);
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<TfrmMain> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLetter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestLetter::cleanup()
{
    m_window.reset();
    m_dir.reset();
    verifyNoWindowLeft();
}

bool TestLetter::create(QList<ModalScript::Step> steps)
{
    return pressCreate(m_window.get(), std::move(steps));
}

void TestLetter::window()
{
    QCOMPARE(m_window->objectName(), u"frmMain");
    QCOMPARE(m_window->windowTitle(), u"Frimp v1.0");
    // Outer size and place, frame included (the offscreen platform has a thin frame).
    QCOMPARE(m_window->frameGeometry(), QRect(267, 158, 486, 419));

    auto *scrollBox = find<QScrollArea>(u"ScrollBox1"_s);
    auto *statusBar = find<QStatusBar>(u"StatusBar1"_s);
    QVERIFY(scrollBox && statusBar);
    QCOMPARE(m_window->centralWidget(), scrollBox);
    QCOMPARE(m_window->statusBar(), statusBar);
    QCOMPARE(scrollBox->widget()->size(), QSize(401, 1337));
    QCOMPARE(scrollBox->focusPolicy(), Qt::NoFocus);

    auto *product = find<QLabel>(u"StatusPanel1"_s);
    auto *credit = find<QLabel>(u"StatusPanel2"_s);
    QVERIFY(product && credit);
    QCOMPARE(product->text(), u"Frimp v1.0");
    QVERIFY(product->width() >= 60);
    QVERIFY(product->width() >= product->sizeHint().width());
    QVERIFY(!credit->text().isEmpty());

    // The scroll box fills the client area above a 19 pixel status bar, at any size; the
    // credit panel takes up the extra width.
    for (const QSize size : {m_window->size(), QSize(700, 600), QSize(300, 250)}) {
        m_window->resize(size);
        QTRY_COMPARE(m_window->size(), size);
        QTRY_COMPARE(statusBar->geometry(), QRect(0, size.height() - 19, size.width(), 19));
        QCOMPARE(scrollBox->geometry(), QRect(0, 0, size.width(), size.height() - 19));
        QVERIFY(credit->geometry().right() > size.width() - 30);
    }
    // Narrower than the content, a horizontal bar appears.
    QVERIFY(scrollBox->horizontalScrollBar()->isVisible());
}

void TestLetter::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<int>("rightLimit"); // how far right a check box may reach
    QTest::addColumn<QString>("text");
    QTest::addColumn<Sizing>("sizing");

    const auto label = [](int number, int x, int y, const char *text) {
        QTest::addRow("Label%d", number) << u"Label%1"_s.arg(number) << QRect(x, y, 0, 0) << 0
                                         << QString::fromLatin1(text) << Sizing::AutoSize;
    };
    const auto item = [](int n, int x, int y, int width, int rightLimit) {
        QTest::addRow("CheckBox%d", n) << u"CheckBox%1"_s.arg(n) << QRect(x, y, width, 17) << rightLimit
                                       << captionOf(n) << Sizing::CheckBox;
    };
    const auto exact = [](const char *name, QRect rect, const char *text) {
        QTest::newRow(name) << QString::fromLatin1(name) << rect << 0 << QString::fromLatin1(text)
                            << Sizing::Exact;
    };

    label(1, 5, 5, "Dear:");
    // The greeting grid: columns at 10, 155 and 290, a row every 20 pixels from 25.
    const int grid[][5] = {
        {1, 10, 25, 97, 155},    {2, 155, 25, 97, 290},   {3, 290, 25, 97, 401},
        {4, 10, 45, 97, 155},    {5, 155, 45, 97, 290},   {6, 290, 45, 97, 401},
        {7, 10, 65, 97, 155},    {8, 155, 65, 97, 290},   {9, 290, 65, 97, 401},
        {10, 10, 85, 97, 155},   {11, 155, 85, 97, 290},  {12, 290, 85, 97, 401},
        {13, 10, 105, 97, 155},  {14, 155, 105, 97, 290}, {15, 290, 105, 97, 401},
        {16, 10, 125, 181, 290}, {17, 290, 125, 111, 401},
        {18, 10, 145, 97, 155},  {19, 155, 145, 97, 290}, {20, 290, 145, 97, 401},
        {21, 10, 167, 51, 65},
    };
    for (const auto &row : grid)
        item(row[0], row[1], row[2], row[3], row[4]);
    exact("Edit1", QRect(65, 165, 301, 21), "Total fuckup");

    exact("Bevel1", QRect(0, 195, 401, 6), "");
    label(2, 5, 205, "You Are Being Flamed Because:");
    for (int n = 22; n <= 45; ++n)
        item(n, 10, 225 + 20 * (n - 22), 97, 401);
    exact("Bevel2", QRect(0, 712, 401, 6), "");
    label(3, 5, 718, "To Repent, You Must:");
    for (int n = 46; n <= 55; ++n)
        item(n, 10, 735 + 21 * (n - 46), 97, 401);
    exact("Bevel3", QRect(0, 952, 401, 6), "");
    label(4, 5, 963, "In Closing, I'd Like to Say:");
    for (int n = 56; n <= 70; ++n)
        item(n, 10, 983 + 20 * (n - 56), 97, 401);

    exact("Button1", QRect(10, 1288, 75, 25), "Create...");
    exact("Button2", QRect(90, 1288, 75, 25), "Clear");
    exact("Button3", QRect(170, 1288, 75, 25), "About...");
}

void TestLetter::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, designed);
    QFETCH(int, rightLimit);
    QFETCH(QString, text);
    QFETCH(Sizing, sizing);

    QWidget *widget = find<QWidget>(name);
    QVERIFY(widget);
    const QWidget *content = find<QScrollArea>(u"ScrollBox1"_s)->widget();
    QVERIFY(content->isAncestorOf(widget));
    QCOMPARE(widget->mapTo(content, QPoint()), designed.topLeft());
    QCOMPARE(widget->property("text").toString(), text);

    switch (sizing) {
    case Sizing::Exact:
        QCOMPARE(widget->size(), designed.size());
        break;
    case Sizing::AutoSize:
        QCOMPARE(widget->size(), widget->sizeHint());
        break;
    case Sizing::CheckBox: {
        QCOMPARE(widget->height(), 17);
        QVERIFY2(widget->width() >= designed.width(), qPrintable(u"width %1"_s.arg(widget->width())));
        QVERIFY2(widget->x() + widget->width() <= rightLimit,
                 qPrintable(u"reaches %1, over %2"_s.arg(widget->x() + widget->width()).arg(rightLimit)));
        // Nothing of the caption is cut off: drawn unbounded, it ends inside the box.
        QCheckBox unbounded(text);
        unbounded.setFont(widget->font());
        unbounded.resize(1000, 17);
        const int ink = inkRight(&unbounded);
        QVERIFY(ink > 20);
        QVERIFY2(ink < widget->width(), qPrintable(u"caption ends at %1"_s.arg(ink)));
        QVERIFY(!qobject_cast<QCheckBox *>(widget)->isChecked());
        break;
    }
    }

    if (auto *frame = qobject_cast<QFrame *>(widget); frame && name.startsWith(u"Bevel")) {
        // A sunken line along the top edge.
        QCOMPARE(frame->frameShadow(), QFrame::Sunken);
        const QList<int> rows = inkRows(frame);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first(), 0);
        QVERIFY(rows.last() <= 1);
    }
}

void TestLetter::focusOrder()
{
    QStringList order;
    for (int n = 1; n <= 21; ++n)
        order << u"CheckBox%1"_s.arg(n);
    order << u"Edit1"_s;
    for (int n = 22; n <= 69; ++n)
        order << u"CheckBox%1"_s.arg(n);
    order << u"Button1"_s << u"Button2"_s << u"CheckBox70"_s << u"Button3"_s;

    box(1)->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), box(1));
    // Tab walks the whole order and comes round to the start again.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order[i % order.size()]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Button3");
}

void TestLetter::initialScrollPosition_data()
{
    QTest::addColumn<QSize>("clientSize"); // empty: as the window opens by itself
    QTest::addColumn<int>("position");     // -1: as far as the view goes
    QTest::addColumn<QString>("focus");

    QTest::newRow("outer size as designed") << QSize() << 964 << u"CheckBox56"_s;
    // Inside the design's frame the client area is 478 x 392, which leaves room for 964.
    QTest::newRow("client size as designed") << QSize(478, 392) << 964 << u"CheckBox56"_s;
    // Shrunk to fit a small screen, the view opens at the end, the buttons whole in view.
    QTest::newRow("shrunk, buttons cut off at 964") << QSize(478, 350) << -1 << u"CheckBox58"_s;
    QTest::newRow("shrunk, buttons out of sight at 964") << QSize(478, 250) << -1 << u"CheckBox63"_s;
}

void TestLetter::initialScrollPosition()
{
    QFETCH(QSize, clientSize);
    QFETCH(int, position);
    QFETCH(QString, focus);

    m_window.reset(new TfrmMain);
    if (clientSize.isValid())
        m_window->resize(clientSize);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    auto *scrollBox = find<QScrollArea>(u"ScrollBox1"_s);
    const QScrollBar *bar = scrollBox->verticalScrollBar();
    // A taller view cannot scroll that far and stops at the end of the content.
    const int expected = position < 0 ? bar->maximum() : std::min(position, bar->maximum());
    QCOMPARE(bar->value(), expected);

    // Either way the end of the closing section and the buttons are in view.
    for (const QString &name : {u"CheckBox70"_s, u"Button1"_s, u"Button2"_s, u"Button3"_s})
        QVERIFY2(wholeInView(find<QWidget>(name)), qPrintable(name + u" is out of view"_s));

    // The keyboard starts at the first control of the focus order in view, not at item 1 out
    // of sight; the focus order itself is unchanged.
    QCOMPARE(m_window->focusWidget(), find<QWidget>(focus));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget(), find<QWidget>(focus));
    QCOMPARE(bar->value(), expected);
}

void TestLetter::startViewHoldsUntilUserMoves_data()
{
    QTest::addColumn<QString>("userAction");
    QTest::addColumn<bool>("holds");

    // As when a window manager frames the window after it has opened, taller than designed.
    QTest::newRow("untouched") << QString() << true;
    QTest::newRow("scrolled with the wheel") << u"wheel"_s << false;
    QTest::newRow("focus moved") << u"focus"_s << false;
}

void TestLetter::startViewHoldsUntilUserMoves()
{
    QFETCH(QString, userAction);
    QFETCH(bool, holds);

    // Opened too tall to scroll as far as designed, the view stops at the end of the content.
    m_window.reset(new TfrmMain);
    m_window->resize(478, 500);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QScrollBar *bar = scrollBox()->verticalScrollBar();
    QTRY_COMPARE(bar->value(), bar->maximum());
    QVERIFY(bar->value() < 964);

    if (userAction == u"wheel") {
        QWidget *viewport = scrollBox()->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    } else if (userAction == u"focus") {
        box(60)->setFocus(Qt::TabFocusReason);
    }
    const int before = bar->value();

    // Then the window takes its designed client size, and the view room for 964.
    m_window->resize(478, 392);
    QTRY_COMPARE(m_window->size(), QSize(478, 392));
    QVERIFY(bar->maximum() >= 964);
    QCOMPARE(bar->value(), holds ? 964 : before);
}

void TestLetter::focusedControlIsShown_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards"); // Shift+Tab
    QTest::addColumn<QString>("target");
    QTest::addColumn<Place>("place");

    QTest::newRow("Tab to a box cut off at the bottom") << u"CheckBox45"_s << false << u"CheckBox46"_s
                                                        << Place::CutAtBottom;
    QTest::newRow("Shift+Tab to a box cut off at the top") << u"CheckBox46"_s << true << u"CheckBox45"_s
                                                           << Place::CutAtTop;
    QTest::newRow("Tab to the field cut off at the top") << u"CheckBox21"_s << false << u"Edit1"_s
                                                         << Place::CutAtTop;
    QTest::newRow("Tab round from the last stop to the first") << u"Button3"_s << false << u"CheckBox1"_s
                                                               << Place::OutOfSight;
}

void TestLetter::focusedControlIsShown()
{
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QString, target);
    QFETCH(Place, place);

    QWidget *control = find<QWidget>(target);
    QVERIFY(control);
    find<QWidget>(from)->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), find<QWidget>(from));

    // Scroll the control to its place: 5 pixels of it in view, or none.
    QScrollBar *bar = scrollBox()->verticalScrollBar();
    const int top = control->mapTo(scrollBox()->widget(), QPoint()).y();
    const int viewHeight = scrollBox()->viewport()->height();
    switch (place) {
    case Place::CutAtTop:
        bar->setValue(top + control->height() - 5);
        break;
    case Place::CutAtBottom:
        bar->setValue(top + 5 - viewHeight);
        break;
    case Place::OutOfSight:
        bar->setValue(top > bar->maximum() / 2 ? 0 : bar->maximum());
        break;
    }
    QVERIFY(!wholeInView(control));

    QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), control);
    QTRY_VERIFY2(wholeInView(control), qPrintable(u"scrolled to %1"_s.arg(bar->value())));
}

void TestLetter::enterPressesFocusedButton_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<int>("closeKey"); // what closes the about box

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("Return on Create...") << u"Button1"_s << int(Qt::Key_Return) << none
                                         << Effect::SaveDialog << 0;
    QTest::newRow("keypad Enter on Create...") << u"Button1"_s << int(Qt::Key_Enter) << keypad
                                               << Effect::SaveDialog << 0;
    QTest::newRow("Return on Clear") << u"Button2"_s << int(Qt::Key_Return) << none << Effect::Cleared << 0;
    QTest::newRow("keypad Enter on Clear") << u"Button2"_s << int(Qt::Key_Enter) << keypad
                                           << Effect::Cleared << 0;
    QTest::newRow("Return on About..., closed with Escape") << u"Button3"_s << int(Qt::Key_Return) << none
                                                            << Effect::AboutBox << int(Qt::Key_Escape);
    QTest::newRow("keypad Enter on About..., closed with Return")
        << u"Button3"_s << int(Qt::Key_Enter) << keypad << Effect::AboutBox << int(Qt::Key_Return);
    QTest::newRow("Return in Edit1") << u"Edit1"_s << int(Qt::Key_Return) << none << Effect::Nothing << 0;
    QTest::newRow("Return on a check box") << u"CheckBox5"_s << int(Qt::Key_Return) << none
                                           << Effect::Nothing << 0;
}

void TestLetter::enterPressesFocusedButton()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Effect, effect);
    QFETCH(int, closeKey);

    TfrmAbout about;
    m_window->setAboutBox(&about);
    box(5)->setChecked(true);
    QWidget *widget = find<QWidget>(control);
    widget->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);

    QList<ModalScript::Step> steps;
    SaveDialogSeen saveDialog;
    QString aboutSeen;
    if (effect == Effect::SaveDialog)
        steps << cancelSave(&saveDialog);
    if (effect == Effect::AboutBox) {
        steps << [&aboutSeen, closeKey](QWidget *modal) {
            aboutSeen = modal->objectName();
            QTest::keyClick(modal, Qt::Key(closeKey));
        };
    }
    ModalScript script(steps);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString());
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString());
    QApplication::sendEvent(widget, &release);
    QVERIFY2(script.finish(), "the dialog did not come up");
    QCOMPARE(script.unexpected(), QStringList());

    QCOMPARE(box(5)->isChecked(), effect != Effect::Cleared);
    if (effect == Effect::SaveDialog)
        QCOMPARE(saveDialog.objectName, u"SaveDialog1");
    if (effect == Effect::AboutBox) {
        QCOMPARE(aboutSeen, u"frmAbout");
        QTRY_VERIFY(!about.isVisible());
    }
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TestLetter::saveDialogOnlyWhileAsked_data()
{
    QTest::addColumn<Approach>("approach");

    QTest::newRow("focus on Create...") << Approach::Focus;
    QTest::newRow("pointer over Create...") << Approach::Pointer;
}

// The save dialog exists only while it asks: a dialog made ahead, hidden, would speak to screen
// readers from its hidden window as the user comes to "Create...".
void TestLetter::saveDialogOnlyWhileAsked()
{
    QFETCH(Approach, approach);

    const auto dialog = [this] { return m_window->findChild<QFileDialog *>(); };
    // Whatever was left for the event loop has run once this, queued after it, has.
    const auto settle = [this] {
        bool settled = false;
        QTimer::singleShot(0, this, [&settled] { settled = true; });
        return QTest::qWaitFor([&settled] { return settled; });
    };
    // Away from the buttons, the pointer comes to none of them; it is left there for the next
    // window, which opens in the same place.
    const auto away = [this] { QTest::mouseMove(find<QWidget>(u"StatusPanel1"_s)); };
    away();
    const auto leaveAway = qScopeGuard(away);
    QVERIFY(settle());
    QVERIFY2(!dialog(), "made at start");

    auto *button = find<QWidget>(u"Button1"_s);
    QVERIFY(wholeInView(button));
    if (approach == Approach::Focus)
        button->setFocus(Qt::TabFocusReason);
    else
        QTest::mouseMove(button);
    QVERIFY(settle());
    QVERIFY2(!dialog(), "made before the press");

    SaveDialogSeen seen;
    QVERIFY(create({cancelSave(&seen)}));
    QCOMPARE(seen.objectName, u"SaveDialog1");
    QVERIFY(settle());
    QVERIFY2(!dialog(), "kept after the run");
}

void TestLetter::createCancelled()
{
    box(3)->setChecked(true);
    const QString current = QDir::currentPath();
    const QStringList before = QDir(current).entryList(QDir::Files);

    SaveDialogSeen seen;
    QVERIFY(create({cancelSave(&seen)}));

    // Qt's widget dialog: the offscreen platform offers no dialog of its own, and on Windows the
    // tests ask for Qt's.
    QCOMPARE(seen.className, u"QFileDialog");
    QCOMPARE(seen.objectName, u"SaveDialog1");
    QCOMPARE(seen.title, u"Save As");
    QCOMPARE(seen.modality, Qt::WindowModal);
    QCOMPARE(seen.parent, m_window.get());
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(seen.nameFilters, (QStringList{u"Text Files (*.txt)"_s, u"All Files (*)"_s}));
    QCOMPARE(seen.selectedNameFilter, u"Text Files (*.txt)");
    QCOMPARE(seen.defaultSuffix, u"txt");
    QVERIFY(!seen.confirmsOverwrite);
    QCOMPARE(seen.typedName, QString()); // no name yet

    // Nothing written, nothing changed.
    QCOMPARE(QDir(current).entryList(QDir::Files), before);
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QCOMPARE(m_window->saveFileName(), QString());
    QVERIFY(box(3)->isChecked());
    QVERIFY(m_window->isVisible());
}

void TestLetter::createTwiceOffersFirstPath()
{
    for (int n : {1, 21, 22})
        QTest::mouseClick(box(n), Qt::LeftButton);

    // Typed without an extension; the dialog adds ".txt".
    QVERIFY(create({saveAs(path(u"letter"_s))}));
    const QString written = path(u"letter.txt"_s);
    QCOMPARE(m_window->saveFileName(), written);
    QList<QByteArray> lines = letterLines(written);
    QCOMPARE(lines.size(), 77);
    QVERIFY(lines[2].startsWith("[X] Clueless Newbie"));
    QCOMPARE(lines[9], "[X] Other: Total fuckup");
    QCOMPARE(lines[14], "[X] You posted a message in a newsgroup other than your topic");
    // The window is left as it was.
    QVERIFY(box(1)->isChecked() && box(21)->isChecked() && box(22)->isChecked());

    // The second time the dialog offers the first file; confirming replaces it without a question.
    QTest::mouseClick(box(22), Qt::LeftButton);
    SaveDialogSeen seen;
    QVERIFY(create({saveAs(QString(), &seen)}));
    QCOMPARE(seen.selectedFiles, QStringList{written});
    QCOMPARE(seen.typedName, u"letter.txt");

    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"letter.txt"_s});
    lines = letterLines(written);
    QCOMPARE(lines.size(), 77);
    QCOMPARE(lines[14], "[ ] You posted a message in a newsgroup other than your topic");
}

void TestLetter::clearThenCreate()
{
    QVERIFY(create({saveAs(path(u"cleared.txt"_s))}));
    for (int n = 1; n <= flame::ItemCount; ++n)
        box(n)->setChecked(true);
    auto *edit = find<QLineEdit>(u"Edit1"_s);
    edit->setText(u"Spam king"_s);
    QScrollBar *bar = find<QScrollArea>(u"ScrollBox1"_s)->verticalScrollBar();
    bar->setValue(400);

    QTest::mouseClick(find<QPushButton>(u"Button2"_s), Qt::LeftButton);

    for (int n = 1; n <= flame::ItemCount; ++n)
        QVERIFY2(!box(n)->isChecked(), qPrintable(u"CheckBox%1 is still ticked"_s.arg(n)));
    QCOMPARE(edit->text(), u"Spam king");
    QCOMPARE(bar->value(), 400);
    QCOMPARE(m_window->saveFileName(), path(u"cleared.txt"_s));

    SaveDialogSeen seen;
    QVERIFY(create({saveAs(QString(), &seen)}));
    QCOMPARE(seen.selectedFiles, QStringList{path(u"cleared.txt"_s)});
    const QList<QByteArray> lines = letterLines(path(u"cleared.txt"_s));
    QCOMPARE(lines.size(), 77);
    const QList<QByteArray> grid = QByteArray(flame::GreetingGrid.data(), qsizetype(flame::GreetingGrid.size()))
                                       .replace("\r\n", "\n")
                                       .split('\n');
    QCOMPARE(lines.mid(2, 8), grid);
    QCOMPARE(lines[9], "[ ] Other: ");
    for (int line = 10; line < 71; ++line)
        QVERIFY2(!lines[line].startsWith("[X]") && !lines[line].startsWith("[x]"), lines[line].constData());
}

void TestLetter::otherTextOnlyWhenTicked()
{
    auto *edit = find<QLineEdit>(u"Edit1"_s);
    edit->selectAll();
    QTest::keyClicks(edit, u"Spam king"_s);
    QCOMPARE(edit->text(), u"Spam king");

    QVERIFY(create({saveAs(path(u"other.txt"_s))}));
    QCOMPARE(letterLines(path(u"other.txt"_s)).value(9), "[ ] Other: ");

    // Ticked later, the field's current text appears.
    QTest::mouseClick(box(21), Qt::LeftButton);
    QVERIFY(create({saveAs(QString())}));
    QCOMPARE(letterLines(path(u"other.txt"_s)).value(9), "[X] Other: Spam king");

    // The field takes long texts whole, up to its limit.
    const QString longText(edit->maxLength(), u'x');
    edit->setText(longText);
    QCOMPARE(edit->text(), longText);
    QVERIFY(create({saveAs(QString())}));
    QCOMPARE(letterLines(path(u"other.txt"_s)).value(9), "[X] Other: " + longText.toLatin1());
}

void TestLetter::writeErrorShowsBoxAndGoesOn_data()
{
    QTest::addColumn<QString>("name"); // typed, in the test's folder
    QTest::addColumn<bool>("held");    // the file is there, locked by another program
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");

    // Windows gives its own error codes, which the letter writer takes as they are.
#ifdef Q_OS_WIN
    QTest::newRow("missing folder") << u"missing/letter"_s << false << u"Invalid filename."_s
                                    << int(ERROR_PATH_NOT_FOUND);
    // Longer than a name may be: the dialog lets it through to be written, as any other name.
    // Wine answers a name longer than the file system holds as a file not found.
    QTest::newRow("300 characters") << QString(300, u'x') << false << u"File not found."_s
                                    << int(ERROR_FILE_NOT_FOUND);
    QTest::newRow("held by another program") << u"letter"_s << true << u"File in use by another program."_s
                                             << int(ERROR_SHARING_VIOLATION);
#else
    QTest::newRow("missing folder") << u"missing/letter"_s << false << u"Invalid filename."_s << ENOENT;
    // Longer than a name may be: the dialog lets it through to be written, as any other name.
    QTest::newRow("300 characters") << QString(300, u'x') << false << u"Invalid filename."_s << ENAMETOOLONG;
    QTest::newRow("held by another program") << u"letter"_s << true << u"File in use by another program."_s
                                             << EWOULDBLOCK;
#endif
}

void TestLetter::writeErrorShowsBoxAndGoesOn()
{
    QFETCH(QString, name);
    QFETCH(bool, held);
    QFETCH(QString, text);
    QFETCH(int, error);

    QTest::mouseClick(box(5), Qt::LeftButton);
    const QString typed = path(name);
    QFile heldFile(typed + u".txt"_s);
    if (held) {
        // On Windows being open for writing holds it: the letter writer shares its file with
        // readers alone, and so cannot open one that another has open for writing.
        QVERIFY(heldFile.open(QIODevice::WriteOnly));
        QVERIFY(heldFile.write("held") == 4 && heldFile.flush());
#ifdef Q_OS_UNIX
        QCOMPARE(::flock(heldFile.handle(), LOCK_EX), 0);
#endif
    }

    ErrorBoxSeen seen;
    QVERIFY(create({saveAs(typed), closeErrorBox(seen)}));
    heldFile.close();
    QCOMPARE(seen.className, u"QMessageBox");
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.informativeText, systemWords(error));
    QCOMPARE(seen.title, u"Frimp v1.0");
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{u"OK"_s});
    // Nothing is written: where the file was held, it keeps what it held.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             held ? QStringList{u"letter.txt"_s} : QStringList());
    if (held) {
        QVERIFY(heldFile.open(QIODevice::ReadOnly));
        QCOMPARE(heldFile.readAll(), "held");
    }

    // The program goes on with the window as it was.
    QVERIFY(m_window->isVisible());
    QVERIFY(box(5)->isChecked());
    QCOMPARE(find<QLineEdit>(u"Edit1"_s)->text(), u"Total fuckup");
    QCOMPARE(m_window->saveFileName(), typed + u".txt"_s);

    QVERIFY(create({saveAs(path(u"after.txt"_s))}));
    const QList<QByteArray> lines = letterLines(path(u"after.txt"_s));
    QCOMPARE(lines.size(), 77);
    QVERIFY(lines[3].contains("[X] Weenie"));
}

void TestLetter::enter(Entry entry, const QString &text)
{
    auto *edit = find<QLineEdit>(u"Edit1"_s);
    switch (entry) {
    case Entry::Paste:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Entry::SetText:
        edit->setText(text);
        break;
    }
}

void TestLetter::letterGetsWhatTheFieldShows_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("input"); // at the end of what is there before
    QTest::addColumn<QString>("written");

    const QString grin = u"\U0001F600"_s;
    const int most = QLineEdit().maxLength();
    // As the field shows them: spaces.
    QTest::newRow("pasted line breaks") << Entry::Paste << u"Total fuckup"_s << u"\r\nmega\u2028"_s
                                        << u"Total fuckup  mega "_s;
    QTest::newRow("set control characters") << Entry::SetText << QString() << u"a\tb\x1b""c\x7f\u0085"_s
                                            << u"a b c  "_s;
    QTest::newRow("pasted pair") << Entry::Paste << QString() << grin + u" ok"_s << grin + u" ok"_s;
    QTest::newRow("pasted lone halves") << Entry::Paste << QString() << u"a"_s + grin[0] + u"b"_s + grin[1] + u"c"_s
                                        << u"abc"_s;
    QTest::newRow("set with a lone half") << Entry::SetText << QString() << u"a"_s + grin[1] + u"b"_s << u"ab"_s;
    // Qt's field cuts what goes past its length.
    QTest::newRow("pasted, too long") << Entry::Paste << QString() << QString(most + 10, u'x') << QString(most, u'x');
    QTest::newRow("pasted pair, one short of the limit")
        << Entry::Paste << QString(most - 1, u'x') << grin << QString(most - 1, u'x');
    QTest::newRow("set, pair over the limit") << Entry::SetText << QString() << QString(most - 1, u'x') + grin
                                              << QString(most - 1, u'x');
}

void TestLetter::letterGetsWhatTheFieldShows()
{
    QFETCH(Entry, entry);
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(QString, written);

    auto *edit = find<QLineEdit>(u"Edit1"_s);
    edit->setText(before);
    edit->end(false);
    enter(entry, input);

    // Character for character, on one line: nothing the writer would have to replace.
    const QByteArray letter = QByteArray::fromStdString(m_window->selection().OtherText);
    QVERIFY(!letter.contains("\xef\xbf\xbd")); // U+FFFD
    // In the system's 8-bit encoding, as the letter is written: UTF-8, or Windows' ANSI code page,
    // which has no emoji.
    QVERIFY2(letter == written.toLocal8Bit(), letter.left(80).constData());
}

void TestLetter::guardShowsErrorBox_data()
{
    QTest::addColumn<std::function<void()>>("work");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail"); // the box's informative text

#ifdef Q_OS_WIN
    // Windows' own codes: one of the mapping, and one without a mapping that equals a run-time
    // code meaning something else (100, "Read beyond end of file").
    const int mapped = ERROR_PATH_NOT_FOUND;
    const int unmapped = ERROR_TOO_MANY_SEMAPHORES;
#else
    const int mapped = ENOENT;
    const int unmapped = EIO; // 5, "File access denied"
#endif
    QTest::newRow("I/O error") << std::function<void()>([] { throw flame::InOutError(3); })
                               << u"Invalid filename."_s << QString();
    QTest::newRow("I/O error without a message of its own")
        << std::function<void()>([] { throw flame::InOutError(1784); }) << u"I/O error 1784."_s << QString();
    QTest::newRow("mapped system error")
        << std::function<void()>([mapped] { throw flame::InOutError::fromSystemError(mapped); })
        << u"Invalid filename."_s << systemWords(mapped);
    QTest::newRow("unmapped system error")
        << std::function<void()>([unmapped] { throw flame::InOutError::fromSystemError(unmapped); })
        << u"I/O error %1."_s.arg(unmapped) << systemWords(unmapped);
    QTest::newRow("other standard exception")
        << std::function<void()>([] { throw std::logic_error("The letter went astray"); })
        << u"The letter went astray."_s << QString();
    QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                   << u"Out of memory."_s << QString();
    QTest::newRow("not a standard exception") << std::function<void()>([] { throw 42; })
                                              << u"Unknown error."_s << QString();
}

void TestLetter::guardShowsErrorBox()
{
    QFETCH(std::function<void()>, work);
    QFETCH(QString, text);
    QFETCH(QString, detail);

    ErrorBoxSeen seen;
    ModalScript script({closeErrorBox(seen)});
    TfrmMain::guard(m_window.get(), work);
    // The box is modal: the guard returns only once it has been closed.
    const qsizetype closedBeforeReturn = script.stepsRun();
    QVERIFY2(script.finish(), "no error box came up");

    QCOMPARE(closedBeforeReturn, 1);
    QCOMPARE(seen.className, u"QMessageBox");
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.informativeText, detail);
    QCOMPARE(seen.title, u"Frimp v1.0");
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{u"OK"_s});
    QVERIFY(script.unexpected().isEmpty());
}

void TestLetter::guardWithoutError()
{
    // Any box that came up would be closed and noted, not left to block the test.
    ModalScript script({});
    int runs = 0;
    TfrmMain::guard(m_window.get(), [&runs] { ++runs; });
    QVERIFY(script.finish());
    QCOMPARE(runs, 1);
    QCOMPARE(script.unexpected(), QStringList());
}

int main(int argc, char *argv[])
{
    // Qt's file dialog keeps its own state; tests keep theirs away from the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    prepareApplication();
    // Qt's own widget dialog, which these tests drive, also where the platform has a dialog of
    // its own: the common dialog on Windows is driven with the installed program.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TestLetter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_letter.moc"
