// SPDX-License-Identifier: MIT
// What the program does before any display is opened: the command line it reads, and the
// environment it hands Qt.
#include "ui/startup.h"

#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h> // environ

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsWith_data();
    void startsWith();
    void answers_data();
    void answers();
    void launchVariableLast_data();
    void launchVariableLast();
};

namespace {

std::optional<CommandLineAnswer> answer(const QStringList &arguments)
{
    std::vector<std::string> storage{"frimp"};
    for (const QString &argument : arguments)
        storage.push_back(argument.toStdString());
    std::vector<const char *> argv;
    for (const std::string &argument : storage)
        argv.push_back(argument.c_str());
    return answerCommandLine(argv);
}

QStringList environment()
{
    QStringList entries;
    for (char **entry = environ; *entry; ++entry)
        entries << QString::fromLocal8Bit(*entry);
    return entries;
}

} // namespace

void TestStartup::startsWith_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("Qt flags, one or two dashes") << QStringList{"-reverse", "--widgetcount", "-nograb"};
    QTest::newRow("Qt options with a value")
        << QStringList{"-platform", "xcb", "--display", ":1", "-qwindowgeometry", "640x480+0+0"};
    QTest::newRow("value after =") << QStringList{"-style=fusion", "--stylesheet=a.qss"};
    QTest::newRow("a value that looks like an option") << QStringList{"-qwindowtitle", "--help"};
    QTest::newRow("end of options") << QStringList{"-reverse", "--"};
}

void TestStartup::startsWith()
{
    QFETCH(QStringList, arguments);

    const auto result = answer(arguments);
    QVERIFY2(!result, result ? result->standardError.c_str() : "");
}

void TestStartup::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("standardOutput"); // its first line
    QTest::addColumn<QString>("standardError");

    const QString usage = "Usage: frimp [OPTION]...";
    const QString version = "frimp " FRIMP_VERSION;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
    QTest::newRow("-h after Qt options") << QStringList{"-style", "fusion", "-h"} << 0 << usage << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("first word wins") << QStringList{"--version", "--frob"} << 0 << version << "";

    const auto complaint = [](const QString &what) { return "frimp: " + what + "; try 'frimp --help'\n"; };
    QTest::newRow("unknown option") << QStringList{"--frob"} << 2 << ""
                                    << complaint("unknown option '--frob'");
    QTest::newRow("mistake before --help") << QStringList{"-frob", "--help"} << 2 << ""
                                           << complaint("unknown option '-frob'");
    QTest::newRow("three dashes") << QStringList{"---reverse"} << 2 << ""
                                  << complaint("unknown option '---reverse'");
    QTest::newRow("= on an option without it") << QStringList{"-platform=xcb"} << 2 << ""
                                                << complaint("unknown option '-platform=xcb'");
    QTest::newRow("missing value") << QStringList{"-reverse", "--platform"} << 2 << ""
                                   << complaint("option '--platform' needs a value");
    QTest::newRow("a file name") << QStringList{"letter.txt"} << 2 << ""
                                 << complaint("unexpected argument 'letter.txt'");
    QTest::newRow("a lone dash") << QStringList{"-"} << 2 << "" << complaint("unexpected argument '-'");
    QTest::newRow("an empty argument") << QStringList{""} << 2 << "" << complaint("unexpected argument ''");
    QTest::newRow("after end of options") << QStringList{"--", "--help"} << 2 << ""
                                          << complaint("unexpected argument '--help'");
    QTest::newRow("control characters") << QStringList{"--a\nb\tc"} << 2 << ""
                                        << complaint("unknown option '--a?b?c'");
}

void TestStartup::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitStatus);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);

    const auto result = answer(arguments);
    QVERIFY(result);
    QCOMPARE(result->exitStatus, exitStatus);
    const QString output = QString::fromStdString(result->standardOutput);
    QCOMPARE(output.section(u'\n', 0, 0), standardOutput);
    if (!output.isEmpty())
        QVERIFY(output.endsWith(u'\n'));
    QCOMPARE(QString::fromStdString(result->standardError), standardError);
}

void TestStartup::launchVariableLast_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("set") << true << QByteArray("launcher-1234_TIME5678");
    QTest::newRow("set, empty") << true << QByteArray();
    QTest::newRow("not set") << false << QByteArray();
}

void TestStartup::launchVariableLast()
{
    // Qt takes the launcher's id out of the environment while another thread may read it: only
    // entries after the one taken out move, so it comes last, and the others stay where they are.
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    const char *name = "FRIMP_TEST_LAUNCH_ID";
    const QString entry = QString::fromLatin1(name + ('=' + value));
    if (set)
        QCOMPARE(setenv(name, value.constData(), 1), 0);
    QCOMPARE(setenv("FRIMP_TEST_AFTER", "after", 1), 0); // so that it is not last to begin with
    QStringList others = environment();
    others.removeAll(entry);

    moveToEndOfEnvironment(name);
    QStringList now = environment();
    if (set)
        QCOMPARE(now.takeLast(), entry);
    QCOMPARE(now, others);

    unsetenv(name);
    QCOMPARE(environment(), others);
    unsetenv("FRIMP_TEST_AFTER");
}

QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
