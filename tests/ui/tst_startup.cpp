// SPDX-License-Identifier: MIT
// The start-up: what is answered before the application object, what is left to Qt and refused
// after it, and the line printed where no platform can start.
#include "ui/commandline.h"
#include "ui/displaycheck.h"
#include "ui/version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answeredBeforeApplication_data();
    void answeredBeforeApplication();
    void refusedAfterQt_data();
    void refusedAfterQt();
    void noPlatformMessage_data();
    void noPlatformMessage();
    void platformPlugins();
};

namespace {

// A command line as main() gets it: the program name first, modifiable, null after the last.
class Arguments
{
public:
    explicit Arguments(const QStringList &arguments)
    {
        m_storage.push_back("frimp");
        for (const QString &argument : arguments)
            m_storage.push_back(argument.toStdString());
        for (std::string &argument : m_storage)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
        m_argc = int(m_storage.size());
    }

    int &argc() { return m_argc; }
    char **argv() { return m_argv.data(); }

private:
    std::vector<std::string> m_storage;
    std::vector<char *> m_argv;
    int m_argc = 0;
};

} // namespace

void TestStartup::answeredBeforeApplication_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("standardOutput"); // empty: left to Qt

    const QString help = QStringLiteral("Usage: frimp [QT-OPTION]...\n");
    const QString version = QStringLiteral("frimp " FRIMP_VERSION "\n");
    QTest::newRow("nothing") << QStringList{} << "";
    QTest::newRow("Qt's options") << QStringList{"-reverse", "-style", "fusion", "--platform", "xcb"} << "";
    QTest::newRow("an unknown option") << QStringList{"--frob"} << "";
    QTest::newRow("an argument") << QStringList{"letter.txt"} << "";
    QTest::newRow("near misses") << QStringList{"-help", "--h", "-version", "--help=1", "-hv"} << "";
    QTest::newRow("after end of options") << QStringList{"--", "--help", "--version"} << "";

    QTest::newRow("--help") << QStringList{"--help"} << help;
    QTest::newRow("-h") << QStringList{"-h"} << help;
    QTest::newRow("among Qt's options") << QStringList{"-reverse", "-style", "fusion", "-h"} << help;
    QTest::newRow("after a mistake") << QStringList{"--frob", "letter.txt", "--help"} << help;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("the first one wins") << QStringList{"--version", "--help"} << version;
}

void TestStartup::answeredBeforeApplication()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, standardOutput);

    Arguments command(arguments);
    const auto answer = answerBeforeApplication({command.argv(), std::size_t(command.argc())});
    if (standardOutput.isEmpty()) {
        QVERIFY2(!answer, answer ? answer->standardOutput.c_str() : "");
        return;
    }
    QVERIFY(answer);
    QCOMPARE(answer->exitStatus, 0);
    const QString output = QString::fromStdString(answer->standardOutput);
    // The help is compared by its first line, and ends with a line end like the version.
    QCOMPARE(output.left(standardOutput.size()), standardOutput);
    QVERIFY(output.endsWith(u'\n'));
    QCOMPARE(answer->standardError, std::string());
}

void TestStartup::refusedAfterQt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("standardError"); // empty: the program starts

    const auto complaint = [](const char *what) {
        return QStringLiteral("frimp: %1; try 'frimp --help'\n").arg(QLatin1StringView(what));
    };
    QTest::newRow("nothing") << QStringList{} << "";
    QTest::newRow("Qt's options, one dash or two")
        << QStringList{"-reverse", "--style", "fusion", "-style=windows", "--qwindowtitle", "Frimp"} << "";
    QTest::newRow("a value that looks like an option") << QStringList{"-qwindowtitle", "--frob"} << "";
    QTest::newRow("end of options") << QStringList{"-reverse", "--"} << "";

    QTest::newRow("unknown option") << QStringList{"--frob"} << complaint("unknown option '--frob'");
    QTest::newRow("one dash") << QStringList{"-reverse", "-frob"} << complaint("unknown option '-frob'");
    QTest::newRow("with a value") << QStringList{"--frob=1"} << complaint("unknown option '--frob=1'");
    QTest::newRow("three dashes") << QStringList{"---reverse"} << complaint("unknown option '---reverse'");
    // Qt takes X11's options on X11 only; the tests run on another platform.
    QTest::newRow("X11's option elsewhere") << QStringList{"-display", ":1"}
                                            << complaint("unknown option '-display'");
    QTest::newRow("control characters") << QStringList{"--a\nb\tc"} << complaint("unknown option '--a?b?c'");
    QTest::newRow("an argument") << QStringList{"-reverse", "letter.txt"}
                                 << complaint("unexpected argument 'letter.txt'");
    QTest::newRow("a lone dash") << QStringList{"-"} << complaint("unexpected argument '-'");
    QTest::newRow("an empty argument") << QStringList{""} << complaint("unexpected argument ''");
    QTest::newRow("after end of options") << QStringList{"--", "--frob"}
                                          << complaint("unexpected argument '--frob'");
}

void TestStartup::refusedAfterQt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, standardError);

    Arguments command(arguments);
    const QApplication application(command.argc(), command.argv());
    const auto refusal = refuseLeftOver(QCoreApplication::arguments());
    if (standardError.isEmpty()) {
        QVERIFY2(!refusal, refusal ? refusal->standardError.c_str() : "");
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->exitStatus, 2);
    QCOMPARE(refusal->standardOutput, std::string());
    QCOMPARE(QString::fromStdString(refusal->standardError), standardError);
}

void TestStartup::noPlatformMessage_data()
{
    QTest::addColumn<QString>("platforms");
    QTest::addColumn<QString>("platformsFrom");
    QTest::addColumn<QString>("xDisplay");
    QTest::addColumn<QString>("xDisplayFrom");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QStringList>("plugins");
    QTest::addColumn<QString>("message");

    const QStringList plugins{"eglfs", "offscreen", "wayland", "xcb"};
    const QString noDisplay = "frimp: cannot open a display: start Frimp from a desktop session, "
                              "or set DISPLAY or WAYLAND_DISPLAY";
    QTest::newRow("no display named") << "" << "" << "" << "DISPLAY" << "" << plugins << noDisplay;
    QTest::newRow("X11 asked for, no display named")
        << "xcb" << "-platform" << "" << "DISPLAY" << "" << plugins << noDisplay;
    QTest::newRow("both displays named")
        << "" << "" << ":97" << "DISPLAY" << "wayland-97" << plugins
        << "frimp: cannot open the Wayland display 'wayland-97' named by WAYLAND_DISPLAY; "
           "cannot open the X display ':97' named by DISPLAY";
    QTest::newRow("the X display named on the command line")
        << "" << "" << ":5" << "-display" << "" << plugins
        << "frimp: cannot open the X display ':5' named by -display";
    QTest::newRow("X11 named in capitals, with arguments")
        << "XCB:foo=1" << "QT_QPA_PLATFORM" << ":97" << "DISPLAY" << "" << plugins
        << "frimp: cannot open the X display ':97' named by DISPLAY";
    QTest::newRow("a list, one without a plugin")
        << "xbc;;xcb" << "-platform" << ":97" << "DISPLAY" << "" << plugins
        << "frimp: Qt has no platform plugin 'xbc' (named by -platform); "
           "cannot open the X display ':97' named by DISPLAY; "
           "Qt's platform plugins: eglfs, offscreen, wayland, xcb";
    QTest::newRow("Wayland without Qt's plugin for it")
        << "" << "" << "" << "DISPLAY" << "wayland-0" << QStringList{"xcb"}
        << "frimp: Qt has no platform plugin 'wayland'; Qt's platform plugins: xcb";
    QTest::newRow("Wayland asked for, only X11 named")
        << "wayland" << "-platform" << ":0" << "DISPLAY" << "" << plugins
        << "frimp: no Wayland display: WAYLAND_DISPLAY is not set";
    QTest::newRow("another kind of platform")
        << "eglfs" << "QT_QPA_PLATFORM" << "" << "DISPLAY" << "" << plugins
        << "frimp: Qt's platform plugin 'eglfs' could not start";
    QTest::newRow("no plugins at all")
        << "xcb" << "-platform" << ":0" << "DISPLAY" << "" << QStringList{}
        << "frimp: Qt has no platform plugin 'xcb' (named by -platform); Qt's platform plugins: none";
    QTest::newRow("a list of nothing")
        << ";" << "-platform" << ":0" << "DISPLAY" << "" << plugins << "frimp: -platform names no platform";
    QTest::newRow("a display name on one line")
        << "" << "" << ":1\n" << "DISPLAY" << "" << plugins
        << "frimp: cannot open the X display ':1?' named by DISPLAY";
}

void TestStartup::noPlatformMessage()
{
    QFETCH(QString, platforms);
    QFETCH(QString, platformsFrom);
    QFETCH(QString, xDisplay);
    QFETCH(QString, xDisplayFrom);
    QFETCH(QString, waylandDisplay);
    QFETCH(QStringList, plugins);
    QFETCH(QString, message);

    const PlatformRequest request{platforms, platformsFrom, xDisplay, xDisplayFrom, waylandDisplay};
    QCOMPARE(::noPlatformMessage(request, plugins), message);
}

void TestStartup::platformPlugins()
{
    // The plugins Qt has here, as the no-platform line names them.
    const QStringList installed = ::platformPlugins({});
    QVERIFY2(installed.contains("offscreen") && installed.contains("xcb"), qPrintable(installed.join(' ')));

    // A folder given on the command line or in QT_QPA_PLATFORM_PLUGIN_PATH is searched too: a
    // copy of one plugin, with a file that is none, and Qt's own folders out of the way.
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqminimal.so";
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(plugin, folder.filePath("libqminimal.so")));
    QFile notPlugin(folder.filePath("libqnothing.so"));
    QVERIFY(notPlugin.open(QIODevice::WriteOnly) && notPlugin.write("not a plugin") > 0);
    notPlugin.close();
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    const QStringList inFolder = ::platformPlugins(folder.path());
    const QStringList inNone = ::platformPlugins({});
    QCoreApplication::setLibraryPaths(libraryPaths);
    QCOMPARE(inFolder, QStringList{"minimal"});
    QCOMPARE(inNone, QStringList{});
}

QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
