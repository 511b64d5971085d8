// SPDX-License-Identifier: MIT
// The start-up: what is answered before the application object, what is left to Qt and refused
// after it, and the write signals.
#include "ui/startup.h"
#include "ui/version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStringList>
#include <QTest>

#include <csignal>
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
    void writeSignalsDoNotEndTheProgram();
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

using namespace Qt::StringLiterals;

void TestStartup::answeredBeforeApplication_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
    QTest::addColumn<int>("exitStatus");           // -1: left to Qt
    QTest::addColumn<QString>("standardOutput");   // compared by its beginning
    QTest::addColumn<QString>("standardError");

    const QString help = u"Usage: frimp [QT-OPTION]...\n"_s;
    const QString version = u"frimp " FRIMP_VERSION "\n"_s;
    const QStringList x11{u"DISPLAY=:0"_s};
    QTest::newRow("nothing") << QStringList{} << x11 << -1 << "" << "";
    QTest::newRow("Qt's options") << QStringList{"-reverse", "-style", "fusion", "--platform", "xcb"} << x11 << -1
                                  << "" << "";
    QTest::newRow("an unknown option") << QStringList{"--frob"} << x11 << -1 << "" << "";
    QTest::newRow("an argument") << QStringList{"letter.txt"} << x11 << -1 << "" << "";
    QTest::newRow("near misses") << QStringList{"-help", "--h", "-version", "--help=1", "-hv"} << x11 << -1 << ""
                                 << "";
    QTest::newRow("after end of options") << QStringList{"--", "--help", "--version"} << x11 << -1 << "" << "";

    QTest::newRow("--help") << QStringList{"--help"} << x11 << 0 << help << "";
    QTest::newRow("-h") << QStringList{"-h"} << x11 << 0 << help << "";
    QTest::newRow("among Qt's options") << QStringList{"-reverse", "-style", "fusion", "-h"} << x11 << 0 << help
                                        << "";
    QTest::newRow("after a mistake") << QStringList{"--frob", "letter.txt", "--help"} << x11 << 0 << help << "";
    QTest::newRow("--version") << QStringList{"--version"} << x11 << 0 << version << "";
    QTest::newRow("the first one wins") << QStringList{"--version", "--help"} << x11 << 0 << version << "";
    QTest::newRow("--help, no display") << QStringList{"--help"} << QStringList{} << 0 << help << "";

#ifdef Q_OS_UNIX
    // Where nothing names a display or a platform, Qt would abort with advice to reinstall; where
    // one is named, Qt tries it and says itself what went wrong. On Windows there is always one.
    const QString noDisplay = u"frimp: cannot open a display: start Frimp from a desktop session, "
                              u"or set DISPLAY or WAYLAND_DISPLAY\n"_s;
    QTest::newRow("no display") << QStringList{} << QStringList{} << 1 << "" << noDisplay;
    QTest::newRow("empty names") << QStringList{} << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="} << 1 << ""
                                 << noDisplay;
    QTest::newRow("a Wayland display") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << -1 << ""
                                       << "";
    QTest::newRow("a platform") << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << -1 << "" << "";
    for (const char *option : {"-platform", "--platform", "-display", "--display"}) {
        QTest::addRow("%s", option) << QStringList{QString::fromLatin1(option), "x"} << QStringList{} << -1 << ""
                                    << "";
    }
    QTest::newRow("-platform after end of options")
        << QStringList{"--", "-platform", "offscreen"} << QStringList{} << 1 << "" << noDisplay;
#endif
}

void TestStartup::answeredBeforeApplication()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitStatus);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);

    const char *const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    QList<QByteArray> saved;
    for (const char *name : names)
        saved << qgetenv(name);
    const auto restore = qScopeGuard([&] {
        for (qsizetype i = 0; i < saved.size(); ++i)
            saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
    });
    for (const char *name : names)
        qunsetenv(name);
    for (const QString &setting : environment)
        qputenv(setting.section(u'=', 0, 0).toLatin1(), setting.section(u'=', 1).toLatin1());

    Arguments command(arguments);
    const auto answer = answerBeforeApplication({command.argv(), std::size_t(command.argc())});
    if (exitStatus < 0) {
        QVERIFY2(!answer, answer ? (answer->standardOutput + answer->standardError).c_str() : "");
        return;
    }
    QVERIFY(answer);
    QCOMPARE(answer->exitStatus, exitStatus);
    const QString output = QString::fromStdString(answer->standardOutput);
    QCOMPARE(output.left(standardOutput.size()), standardOutput);
    // The help ends with a line end like the version.
    QVERIFY(output.isEmpty() || output.endsWith(u'\n'));
    QCOMPARE(QString::fromStdString(answer->standardError), standardError);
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

void TestStartup::writeSignalsDoNotEndTheProgram()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows raises neither SIGPIPE nor SIGXFSZ");
#else
    prepareProcess();
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        QCOMPARE(std::raise(signal), 0);
        struct sigaction action = {};
        QCOMPARE(::sigaction(signal, nullptr, &action), 0);
        // Other calls that the signal interrupts go on.
        QVERIFY(action.sa_flags & SA_RESTART);
    }
    // Where the program ignored them, a program it starts would inherit that and write on to a
    // pipe whose reader has gone.
    for (const char *signal : {"PIPE", "XFSZ"}) {
        QProcess child;
        child.start(u"sh"_s, {u"-c"_s, u"kill -s %1 $$; exit 0"_s.arg(QLatin1StringView(signal))});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
#endif
}

QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
