// SPDX-License-Identifier: MIT
// The start-up: what is answered before the application object, what is left to Qt and refused
// after it, and the line printed where no platform can start.
#include "ui/commandline.h"
#include "ui/displaycheck.h"
#include "ui/version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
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
    void noPlatformLine_data();
    void noPlatformLine();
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

Q_DECLARE_METATYPE(PlatformMessage)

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

void TestStartup::noPlatformLine_data()
{
    // What Qt says while it tries platforms, as Qt 6.4 words it.
    QTest::addColumn<QList<PlatformMessage>>("messages");
    QTest::addColumn<QString>("fatal"); // the message Qt gives up with
    QTest::addColumn<bool>("displayNamed");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("line");

    const auto notFound = [](const char *plugin) {
        return PlatformMessage{QtWarningMsg, "qt.qpa.plugin",
                               QStringLiteral("Could not find the Qt platform plugin \"%1\" in \"\"").arg(plugin)};
    };
    const auto notStarted = [](const char *plugin) {
        return PlatformMessage{
            QtInfoMsg, "qt.qpa.plugin",
            QStringLiteral("Could not load the Qt platform plugin \"%1\" in \"\" even though it was found.").arg(plugin)};
    };
    const auto noX = [](const QString &display) {
        return PlatformMessage{QtWarningMsg, "qt.qpa.xcb", "could not connect to display " + display};
    };
    const PlatformMessage noWayland{QtCriticalMsg, {}, "Failed to create wl_display (No such file or directory)"};
    const PlatformMessage unrelated{QtWarningMsg, "default",
                                    "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'"};
    const QString givingUp = "This application failed to start because no Qt platform plugin could be initialized. "
                             "Reinstalling the application may fix this problem.\n";
    const QString givingUpListing = givingUp + "\nAvailable platform plugins are: eglfs, offscreen, wayland, xcb.\n";

    const QString noDisplay = "frimp: cannot open a display: start Frimp from a desktop session, "
                              "or set DISPLAY or WAYLAND_DISPLAY";
    QTest::newRow("no display named") << QList{unrelated, noX(""), notStarted("xcb")} << givingUpListing << false
                                      << "" << noDisplay;
    QTest::newRow("Wayland asked for, no display named")
        << QList{noWayland, notStarted("wayland")} << givingUpListing << false << "" << noDisplay;
    QTest::newRow("both displays named")
        << QList{noWayland, notStarted("wayland"), noX(":97"), notStarted("xcb")} << givingUpListing << true
        << "wayland-97"
        << "frimp: cannot start Qt's platform plugin 'wayland' with WAYLAND_DISPLAY 'wayland-97': "
           "Failed to create wl_display (No such file or directory); "
           "cannot start Qt's platform plugin 'xcb': could not connect to display :97";
    QTest::newRow("an X display named") << QList{noX(":5"), notStarted("xcb")} << givingUpListing << true << ""
                                        << "frimp: cannot start Qt's platform plugin 'xcb': could not connect to display :5";
    QTest::newRow("a list, one without a plugin")
        << QList{notFound("xbc"), noX(":97"), notStarted("xcb")} << givingUpListing << true << ""
        << "frimp: Qt has no platform plugin 'xbc'; "
           "cannot start Qt's platform plugin 'xcb': could not connect to display :97; "
           "Qt's platform plugins: eglfs, offscreen, wayland, xcb";
    QTest::newRow("no such plugin, no display named")
        << QList{notFound("xbc")} << givingUpListing << false << ""
        << "frimp: Qt has no platform plugin 'xbc'; Qt's platform plugins: eglfs, offscreen, wayland, xcb";
    QTest::newRow("Wayland asked for, only X11 named")
        << QList{noWayland, notStarted("wayland")} << givingUpListing << true << ""
        << "frimp: cannot start Qt's platform plugin 'wayland' with WAYLAND_DISPLAY unset: "
           "Failed to create wl_display (No such file or directory)";
    QTest::newRow("a plugin that gives up itself")
        << QList{unrelated} << "Could not find DRM device!" << false << ""
        << "frimp: cannot start a window system: Could not find DRM device!";
    QTest::newRow("no plugins at all") << QList{notFound("xcb")} << givingUp << true << ""
                                       << "frimp: Qt has no platform plugin 'xcb'";
    QTest::newRow("a list of nothing") << QList<PlatformMessage>{} << givingUpListing << true << ""
                                       << "frimp: Qt was given no platform to try";
    QTest::newRow("a display name on one line")
        << QList{noX(":1\n"), notStarted("xcb")} << givingUpListing << true << ""
        << "frimp: cannot start Qt's platform plugin 'xcb': could not connect to display :1?";
}

void TestStartup::noPlatformLine()
{
    QFETCH(QList<PlatformMessage>, messages);
    QFETCH(QString, fatal);
    QFETCH(bool, displayNamed);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, line);

    QCOMPARE(::noPlatformLine(messages, fatal, displayNamed, waylandDisplay), line);
}

QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
