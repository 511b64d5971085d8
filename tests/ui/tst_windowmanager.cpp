// SPDX-License-Identifier: MIT
// The main window on a real X server with a real window manager (openbox), which frames the
// window only once it is mapped: its outer rectangle, frame included, where it opens; the
// screen's free area it keeps to; the view and the focus it starts with. The X server and its
// screen come from window_manager.sh; the test starts and stops openbox itself.
#include "ui/application.h"
#include "ui/letter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// After Qt's headers: Xlib defines names that Qt uses as its own.
#include "xprotocol.h"

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Where the window opens on the screens the test runs on (sizes in Qt's pixels): on a bare X
// server, and under openbox, which keeps a 40 pixel strip along the bottom free for a panel.
struct ScreenCase
{
    QSize screen;
    QRect bare;   // the window itself: nothing frames it
    QRect framed; // its frame
    // Where the view opens: 964, or the end of the content where the view is taller than
    // designed and cannot scroll that far, or shorter and would not show the buttons from 964.
    int bareScroll;
    int framedScroll;
};

constexpr int Designed = 964;
constexpr int EndOfTaller = -1;
constexpr int EndOfShorter = -2;

constexpr ScreenCase ScreenCases[] = {
    // Room enough: the designed place and size; without a frame the view is taller.
    {{1280, 1024}, {267, 158, 486, 419}, {267, 158, 486, 419}, EndOfTaller, Designed},
    // 1920 x 1080 at scale 2: too low, so moved up, above the panel where there is one. The
    // frame, 25 pixels high, is half as high in Qt's pixels, and the view that much taller.
    {{960, 540}, {267, 121, 486, 419}, {267, 101, 486, 419}, EndOfTaller, EndOfTaller},
    // 800 x 600 at scale 2: too small, so shrunk to the free area.
    {{400, 300}, {0, 0, 400, 300}, {0, 0, 400, 280}, EndOfShorter, EndOfShorter},
};

constexpr int PanelHeight = 40; // device pixels

// A strip kept free for a panel, and an empty root menu (Debian's is made by a package that the
// test does not need); everything else as openbox has it by default.
const char *OpenboxConfig = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                            "  <margins><top>0</top><bottom>%1</bottom><left>0</left><right>0</right></margins>\n"
                            "  <menu><file>%2</file></menu>\n"
                            "</openbox_config>\n";
const char *OpenboxMenu = "<openbox_menu xmlns=\"http://openbox.org/3.4/menu\"></openbox_menu>\n";

int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The X server's own view, through a connection of the test's own.
class XServer
{
public:
    XServer()
        : m_display(XOpenDisplay(nullptr))
    {
        // A window manager's check window may be gone by the time it is looked at.
        XSetErrorHandler(ignoreXErrors);
    }
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool isOpen() const { return m_display; }

    // Whether a window manager runs: the root names a check window that names itself.
    bool hasWindowManager() const
    {
        const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        const Window root = DefaultRootWindow(m_display);
        const Window named = windowProperty(root, check);
        return named != None && windowProperty(named, check) == named;
    }

    // Whether the window manager takes windows in yet: it frames a probe window. It announces
    // itself before it is ready, and a window mapped in between it may never see, so each probe
    // is given a while, then another one tried.
    bool framesWindows(int timeoutMs) const
    {
        const Window root = DefaultRootWindow(m_display);
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            const Window probe = XCreateSimpleWindow(m_display, root, 0, 0, 10, 10, 0, 0, 0);
            XMapWindow(m_display, probe);
            XFlush(m_display);
            const bool framed = QTest::qWaitFor([&] { return parentOf(probe) != root; }, 1000);
            XDestroyWindow(m_display, probe);
            XFlush(m_display);
            if (framed)
                return true;
        }
        return false;
    }

    // The outer rectangle of a top-level window in device pixels: the window manager's frame
    // around it, or the window itself where nothing frames it.
    QRect outerRect(Window window) const
    {
        const Window root = DefaultRootWindow(m_display);
        Window outer = window;
        for (Window parent = parentOf(outer); parent != root && parent != None; parent = parentOf(outer))
            outer = parent;
        XWindowAttributes attributes{};
        int x = 0;
        int y = 0;
        Window child = None;
        if (!XGetWindowAttributes(m_display, outer, &attributes)
            || !XTranslateCoordinates(m_display, outer, root, 0, 0, &x, &y, &child))
            return {};
        const int border = attributes.border_width;
        return QRect(x - border, y - border, attributes.width + 2 * border, attributes.height + 2 * border);
    }

    bool isFramed(Window window) const { return parentOf(window) != DefaultRootWindow(m_display); }

    QSize screenSize() const
    {
        return {DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display))};
    }

private:
    Window parentOf(Window window) const
    {
        Window root = None;
        Window parent = None;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return None;
        if (children)
            XFree(children);
        return parent;
    }

    Window windowProperty(Window window, Atom property) const
    {
        return oneValueProperty(m_display, window, property, XA_WINDOW).value_or(None);
    }

    Display *m_display;
};

enum class Manager {
    Bare,  // a bare X server throughout
    First, // openbox runs before the window opens
    Late,  // openbox starts once the window is up
};

} // namespace

Q_DECLARE_METATYPE(Manager)

class TestWindowManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void opens_data();
    void opens();
    void movedWindowStaysWhenFramedAgain();

private:
    [[nodiscard]] bool startWindowManager();
    bool onServerAt(const QWindow *window, const QRect &outer) const;
    QString serverView(const QWindow *window) const;
    void stopWindowManager();
    QScrollArea *scrollBox() const { return m_window->findChild<QScrollArea *>(u"ScrollBox1"_s); }

    XServer m_server;
    const ScreenCase *m_case = nullptr;
    QTemporaryDir m_home;
    QProcess m_openbox;
    std::unique_ptr<TfrmMain> m_window;
};

void TestWindowManager::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb");
    QVERIFY(m_server.isOpen());
    QVERIFY2(!m_server.hasWindowManager(), "the X server already has a window manager");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    for (const ScreenCase &screenCase : ScreenCases) {
        if (screenCase.screen == screen)
            m_case = &screenCase;
    }
    QVERIFY2(m_case, qPrintable(u"no case for a %1 x %2 screen"_s.arg(screen.width()).arg(screen.height())));

    QVERIFY(m_home.isValid());
    QFile menu(m_home.filePath(u"menu.xml"_s));
    QVERIFY(menu.open(QIODevice::WriteOnly));
    menu.write(OpenboxMenu);
    QFile config(m_home.filePath(u"rc.xml"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QString::fromLatin1(OpenboxConfig).arg(PanelHeight).arg(menu.fileName()).toUtf8());
}

void TestWindowManager::cleanup()
{
    m_window.reset();
    stopWindowManager();
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName() + u" is still visible"_s));
}

bool TestWindowManager::startWindowManager()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the user's own set-up.
    environment.insert(u"HOME"_s, m_home.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, m_home.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u"cache"_s));
    m_openbox.setProcessEnvironment(environment);
    m_openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_openbox.start(u"openbox"_s, {u"--sm-disable"_s, u"--config-file"_s, m_home.filePath(u"rc.xml"_s)});
    if (!m_openbox.waitForStarted(10000)) {
        qWarning("openbox did not start: %s", qPrintable(m_openbox.errorString()));
        return false;
    }
    if (!QTest::qWaitFor([this] { return m_server.hasWindowManager(); }, 20000) || !m_server.framesWindows(20000)) {
        qWarning("openbox did not take over the screen");
        return false;
    }
    return true;
}

void TestWindowManager::stopWindowManager()
{
    if (m_openbox.state() == QProcess::NotRunning)
        return;
    m_openbox.terminate();
    if (!m_openbox.waitForFinished(10000)) {
        m_openbox.kill();
        m_openbox.waitForFinished(10000);
    }
    QVERIFY(QTest::qWaitFor([this] { return !m_server.hasWindowManager(); }, 10000));
}

// Whether the X server has the window's outer rectangle where Qt's pixels place it. Qt rounds
// an odd frame to whole pixels of its own, so at scale 2 the server's may be a pixel or two off.
bool TestWindowManager::onServerAt(const QWindow *window, const QRect &outer) const
{
    const qreal scale = window->devicePixelRatio();
    const int slack = scale > 1 ? 2 : 0;
    const QRect actual = m_server.outerRect(Window(window->winId()));
    const QRect device(outer.topLeft() * scale, outer.size() * scale);
    return std::abs(actual.left() - device.left()) <= slack && std::abs(actual.top() - device.top()) <= slack
           && std::abs(actual.right() - device.right()) <= slack
           && std::abs(actual.bottom() - device.bottom()) <= slack;
}

QString TestWindowManager::serverView(const QWindow *window) const
{
    const QRect actual = m_server.outerRect(Window(window->winId()));
    return u"on the X server at %1,%2, %3 x %4"_s.arg(actual.x()).arg(actual.y()).arg(actual.width()).arg(
        actual.height());
}

void TestWindowManager::opens_data()
{
    QTest::addColumn<Manager>("manager");

    // Bare first: openbox tidies its settings off the root window when it ends, but later rows
    // then never depend on that.
    QTest::newRow("bare X server") << Manager::Bare;
    QTest::newRow("window manager first") << Manager::First;
    QTest::newRow("window manager starts late") << Manager::Late;
}

void TestWindowManager::opens()
{
    QFETCH(Manager, manager);

    if (manager == Manager::First)
        QVERIFY(startWindowManager());
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), 20000));
    if (manager == Manager::Late)
        QVERIFY(startWindowManager());
    QWindow *window = m_window->windowHandle();

    // Where Qt has it, and where the X server has it.
    const QRect expected = manager == Manager::Bare ? m_case->bare : m_case->framed;
    if (manager != Manager::Bare) {
        // Before the frame, the window would pass for one opened on a bare server.
        QTRY_VERIFY_WITH_TIMEOUT(!window->frameMargins().isNull(), 10000);
        QVERIFY(m_server.isFramed(Window(window->winId())));
    }
    QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), expected, 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(onServerAt(window, expected), qPrintable(serverView(window)), 10000);
    const QRect outer = m_server.outerRect(Window(window->winId()));
    QVERIFY(QRect(QPoint(0, 0), m_server.screenSize()).contains(outer));
    if (manager != Manager::Bare)
        QVERIFY(outer.bottom() < m_server.screenSize().height() - PanelHeight);

    const QScrollBar *bar = scrollBox()->verticalScrollBar();
    const int scroll = manager == Manager::Bare ? m_case->bareScroll : m_case->framedScroll;
    if (scroll == Designed) {
        QTRY_COMPARE(bar->value(), scroll);
    } else {
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(scroll == EndOfTaller ? bar->maximum() < Designed : bar->maximum() > Designed);
    }

    // The buttons are in view, and the keyboard starts in view: at the first item of the
    // closing section where the view shows it.
    const QWidget *viewport = scrollBox()->viewport();
    const auto inView = [viewport](const QWidget *control) {
        return viewport->rect().contains(QRect(control->mapTo(viewport, QPoint()), control->size()));
    };
    for (const QString &button : {u"Button1"_s, u"Button2"_s, u"Button3"_s})
        QVERIFY2(inView(m_window->findChild<QWidget *>(button)), qPrintable(button + u" is out of view"_s));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), 20000));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(inView(focus));
    if (scroll != EndOfShorter)
        QCOMPARE(focus->objectName(), u"CheckBox56");
}

void TestWindowManager::movedWindowStaysWhenFramedAgain()
{
    QVERIFY(startWindowManager());
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QWindow *window = m_window->windowHandle();
    QTRY_VERIFY_WITH_TIMEOUT(!window->frameMargins().isNull(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), m_case->framed, 10000);

    // Moved and sized by the user, then framed anew by a window manager that takes over.
    const QRect moved(10, 5, 300, 200);
    m_window->move(moved.topLeft());
    m_window->resize(moved.size().shrunkBy(window->frameMargins()));
    QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), moved, 10000);
    // Granted by the window manager before it goes.
    QTRY_VERIFY2_WITH_TIMEOUT(onServerAt(window, moved), qPrintable(serverView(window)), 10000);
    stopWindowManager();
    QVERIFY(startWindowManager());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.isFramed(Window(window->winId())), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->frameMargins().isNull(), 10000);
    // Were the window to place itself again, it would do so as soon as it learns of the frame.
    QTest::qWait(500);
    QCOMPARE(window->frameGeometry(), moved);
    QVERIFY2(onServerAt(window, moved), qPrintable(serverView(window)));
}

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    TestWindowManager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanager.moc"
