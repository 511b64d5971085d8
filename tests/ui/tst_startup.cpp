// SPDX-License-Identifier: MIT
// What the program does before any display is opened: the command line it reads.
#include "ui/startup.h"
#include "ui/version.h"

#include <QStringList>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsWith_data();
    void startsWith();
    void answers_data();
    void answers();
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

QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
