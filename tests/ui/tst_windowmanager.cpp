// SPDX-License-Identifier: MIT
// The main window on a real X server under the window managers users run (openbox, icewm, xfwm4,
// metacity), which frame the window only once it is mapped, each in its own way: where its outer
// rectangle, frame included, opens; the screen's free area it keeps to; the view and the focus it
// starts with. The X server, its screen and the D-Bus session bus come from window_manager.sh;
// the test starts and stops the window managers itself. Each row reports what it saw.
#include "ui/startup.h"
#include "ui/letter.h"

#include "windowmanagers.h"
#include "windowsleft.h"
#include "xserverview.h"

#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The outer rectangle, frame included, where the window opens when the screen has room.
constexpr QRect Designed(267, 158, 486, 419);
// The view's start position where the view shows the buttons from there.
constexpr int DesignedScroll = 964;

const QStringList Buttons = {u"Button1"_s, u"Button2"_s, u"Button3"_s};

// Where the window's outer rectangle belongs in the screen's free area: as designed where that
// has room for it; else moved into it, no further than needed, and shrunk only where larger.
QRect placement(const QRect &free)
{
    if (free.contains(Designed))
        return Designed;
    QRect outer(Designed.topLeft(), Designed.size().boundedTo(free.size()));
    outer.moveLeft(std::clamp(outer.left(), free.left(), free.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), free.top(), free.bottom() + 1 - outer.height()));
    return outer;
}

// Whether two rectangles match edge for edge, give or take the slack.
bool near(const QRect &a, const QRect &b, int slack)
{
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack
           && std::abs(a.right() - b.right()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
}

QRect toDevice(const QRect &rect, qreal scale)
{
    return QRectF(QPointF(rect.topLeft()) * scale, QSizeF(rect.size()) * scale).toRect();
}

QString text(const QRect &rect)
{
    return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString text(const QMargins &margins)
{
    return u"%1,%2,%3,%4"_s.arg(margins.left()).arg(margins.top()).arg(margins.right()).arg(margins.bottom());
}

} // namespace

class TestWindowManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void opens_data();
    void opens();
    void movedWindowStaysWhenFramedAgain_data();
    void movedWindowStaysWhenFramedAgain();

private:
    // Qt's pixels are the server's at a scale of 1; at 2 Qt rounds an odd frame to whole pixels
    // of its own, and the server's figures may be a pixel or two off.
    int slack() const { return m_scale > 1 ? 2 : 0; }
    // Whether Qt has taken in the free area the server gives.
    bool knowsFreeArea() const;
    bool onServerAt(const QWindow *window, const QRect &outer) const;
    QString serverView(const QWindow *window) const;
    // What the row saw: the frame, the outer rectangle, the free area, the view, the focus.
    void report(const QString &manager, bool late) const;
    QScrollArea *scrollBox() const { return m_window->findChild<QScrollArea *>(u"ScrollBox1"_s); }
    bool wholeInView(const QWidget *control) const;
    // One row for each window manager, in a column "manager".
    static void addManagerRows();
    // Starts the window manager, then shows the window, and waits until the manager has framed it.
    void showFramedUnder(const QString &manager);

    XServer m_server;
    WindowManager m_manager{m_server};
    qreal m_scale = 1;
    std::unique_ptr<TfrmMain> m_window;
};

void TestWindowManager::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb");
    QVERIFY(m_server.isOpen());
    QVERIFY2(!m_server.hasWindowManager(), "the X server already has a window manager");
    m_scale = QGuiApplication::primaryScreen()->devicePixelRatio();
}

void TestWindowManager::cleanup()
{
    m_window.reset();
    QVERIFY2(m_manager.stop(), qPrintable(m_manager.name() + u" did not go"_s));
    verifyNoWindowLeft();
}

bool TestWindowManager::knowsFreeArea() const
{
    return near(toDevice(QGuiApplication::primaryScreen()->availableGeometry(), m_scale), m_server.workArea(),
                slack());
}

bool TestWindowManager::onServerAt(const QWindow *window, const QRect &outer) const
{
    return near(m_server.outerRect(window->winId()), toDevice(outer, m_scale), slack());
}

QString TestWindowManager::serverView(const QWindow *window) const
{
    return u"on the X server at "_s + text(m_server.outerRect(window->winId()));
}

bool TestWindowManager::wholeInView(const QWidget *control) const
{
    const QWidget *viewport = scrollBox()->viewport();
    return viewport->rect().contains(QRect(control->mapTo(viewport, QPoint()), control->size()));
}

void TestWindowManager::addManagerRows()
{
    QTest::addColumn<QString>("manager");
    for (const QString &manager : WindowManager::names())
        QTest::addRow("%s", qPrintable(manager)) << manager;
}

void TestWindowManager::showFramedUnder(const QString &manager)
{
    QVERIFY(m_manager.start(manager));
    QTRY_VERIFY_WITH_TIMEOUT(knowsFreeArea(), 10000);
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->windowHandle()->frameMargins().isNull(), 10000);
}

void TestWindowManager::opens_data()
{
    QTest::addColumn<QString>("manager"); // none: a bare X server throughout
    QTest::addColumn<bool>("late");       // the manager starts once the window is up

    // Bare first, so that it never sees what a window manager left behind.
    QTest::newRow("bare X server") << QString() << false;
    for (const QString &manager : WindowManager::names()) {
        QTest::addRow("%s", qPrintable(manager)) << manager << false;
        QTest::addRow("%s starts late", qPrintable(manager)) << manager << true;
    }
}

void TestWindowManager::opens()
{
    QFETCH(QString, manager);
    QFETCH(bool, late);

    // icewm, taking over a window that it finds mapped, now and then answers the program's request
    // to place the window, made as soon as the frame is known, by moving it up by about its title
    // bar instead (seen in about 1 run in 10 at a scale of 2, more rarely at 1).
    if (late && manager == u"icewm")
        QSKIP("icewm may move a window it takes over up by its title bar");

    if (!manager.isEmpty() && !late)
        QVERIFY(m_manager.start(manager));
    QTRY_VERIFY_WITH_TIMEOUT(knowsFreeArea(), 10000);
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), 20000));
    if (late) {
        QVERIFY(m_manager.start(manager));
        QTRY_VERIFY_WITH_TIMEOUT(knowsFreeArea(), 10000);
    }
    QWindow *window = m_window->windowHandle();
    const WId id = window->winId();

    if (!manager.isEmpty()) {
        // Before the frame, the window would pass for one opened on a bare server.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.frameExtents(id), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->frameMargins().isNull(), 10000);
        QVERIFY(m_server.isFramed(id));
    }

    // Where the window belongs, and where the view starts: at the designed position, unless that
    // leaves a button cut off or out of sight; then at the end of the content. A view taller than
    // designed stops at the end anyway.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect expected = placement(free);
    QScrollBar *bar = scrollBox()->verticalScrollBar();
    const auto startView = [&] {
        const int designed = std::min(DesignedScroll, bar->maximum());
        const int viewHeight = scrollBox()->viewport()->height();
        const bool showsButtons = std::all_of(Buttons.cbegin(), Buttons.cend(), [&](const QString &name) {
            const QRect button = m_window->findChild<QWidget *>(name)->geometry(); // in the content
            return button.top() >= designed && button.bottom() < designed + viewHeight;
        });
        return showsButtons ? designed : bar->maximum();
    };
    // Waited for, then reported, then checked.
    (void)QTest::qWaitFor([&] { return window->frameGeometry() == expected && onServerAt(window, expected); }, 10000);
    (void)QTest::qWaitFor([&] { return bar->value() == startView(); }, 5000);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), 20000));
    const QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    const QRect outer = m_server.outerRect(id);
    report(manager, late);

    // Where Qt has it, and where the X server has it: on the screen, inside its free area.
    QVERIFY2(free.contains(window->frameGeometry()), qPrintable(text(window->frameGeometry())));
    QCOMPARE(window->frameGeometry(), expected);
    QVERIFY2(onServerAt(window, expected), qPrintable(serverView(window)));
    QVERIFY2(m_server.screen().contains(outer), qPrintable(serverView(window)));
    QVERIFY2(m_server.workArea().contains(outer), qPrintable(serverView(window)));

    QCOMPARE(bar->value(), startView());
    const bool framed = !manager.isEmpty();
    if (framed && window->frameGeometry() == Designed)
        QCOMPARE(bar->value(), DesignedScroll);
    for (const QString &name : Buttons)
        QVERIFY2(wholeInView(m_window->findChild<QWidget *>(name)), qPrintable(name + u" is not wholly in view"_s));

    // The keyboard starts on a control in view: at the first item of the closing section where
    // the window opens as designed.
    QVERIFY2(wholeInView(focus), qPrintable(focus->objectName() + u" is not wholly in view"_s));
    if (window->frameGeometry() == Designed)
        QCOMPARE(focus->objectName(), u"CheckBox56");
}

void TestWindowManager::report(const QString &manager, bool late) const
{
    const QWindow *window = m_window->windowHandle();
    const WId id = window->winId();
    const QScrollBar *bar = scrollBox()->verticalScrollBar();
    QStringList buttons;
    for (const QString &name : Buttons) {
        const auto *button = m_window->findChild<QPushButton *>(name);
        buttons << button->text() + (wholeInView(button) ? u" whole"_s : u" not whole"_s);
    }
    const QWidget *focus = QApplication::focusWidget();
    const QSize screen = m_server.screen().size();
    qInfo().noquote() << u"%1%2 on %3x%4 at scale %5: frame %6 (in Qt %7)%8; outer %9 (in Qt %10); "_s
                             .arg(manager.isEmpty() ? u"no window manager"_s : manager,
                                  late ? u" started late"_s : QString())
                             .arg(screen.width())
                             .arg(screen.height())
                             .arg(m_scale)
                             .arg(text(m_server.frameExtents(id).value_or(QMargins())), text(window->frameMargins()),
                                  m_server.isMaximized(id) ? u", maximized by the window manager"_s : QString(),
                                  text(m_server.outerRect(id)), text(window->frameGeometry()))
                             + u"free area %1 (in Qt %2); view at %3 of %4, %5 high; %6; focus on %7"_s
                                   .arg(text(m_server.workArea()),
                                        text(QGuiApplication::primaryScreen()->availableGeometry()))
                                   .arg(bar->value())
                                   .arg(bar->maximum())
                                   .arg(scrollBox()->viewport()->height())
                                   .arg(buttons.join(u", "), focus ? focus->objectName() : u"nothing"_s);
}

void TestWindowManager::movedWindowStaysWhenFramedAgain_data()
{
    addManagerRows();
}

void TestWindowManager::movedWindowStaysWhenFramedAgain()
{
    QFETCH(QString, manager);

    showFramedUnder(manager);
    if (QTest::currentTestFailed())
        return;
    QWindow *window = m_window->windowHandle();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), placement(free), 10000);
    if (m_server.isMaximized(window->winId())) // by the window manager, on a small screen
        QSKIP("the window manager has maximized the window");

    // Moved and sized by the user, then framed anew by a window manager that takes over.
    const QRect moved(free.left() + 10, free.top() + 50, 250, 180);
    m_server.moveResize(window->winId(), toDevice(moved, m_scale));
    QTRY_VERIFY2_WITH_TIMEOUT(near(window->frameGeometry(), moved, slack()), qPrintable(text(window->frameGeometry())),
                              10000);
    // Granted by the window manager before it goes.
    QTRY_VERIFY2_WITH_TIMEOUT(onServerAt(window, moved), qPrintable(serverView(window)), 10000);
    QVERIFY(m_manager.stop());
    QVERIFY(m_manager.start(manager));
    QTRY_VERIFY_WITH_TIMEOUT(m_server.isFramed(window->winId()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->frameMargins().isNull(), 10000);
    // Were the window to place itself again, it would do so as soon as it learns of the frame.
    QTest::qWait(500);
    // The size the user gave it, where the new window manager puts a window it takes over: in
    // place, or shifted by as much as its frame (some keep the window's own corner where it was,
    // others its frame's).
    const QRect framed = window->frameGeometry();
    const QMargins frame = window->frameMargins();
    const QPoint shift = framed.topLeft() - moved.topLeft();
    const bool userSize = std::abs(framed.width() - moved.width()) <= slack()
                          && std::abs(framed.height() - moved.height()) <= slack();
    const bool nearPlace = std::abs(shift.x()) <= frame.left() + frame.right() + slack()
                           && std::abs(shift.y()) <= frame.top() + frame.bottom() + slack();
    QVERIFY2(userSize && nearPlace, qPrintable(text(framed)));
    QVERIFY2(onServerAt(window, framed), qPrintable(serverView(window)));
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication();
    TestWindowManager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanager.moc"
