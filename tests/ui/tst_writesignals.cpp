// SPDX-License-Identifier: MIT
#include "ui/writesignals.h"

#include <QProcess>
#include <QTest>

#include <csignal>

class TestWriteSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signalsDoNotEndTheProgram();
    void programsStartedFromItGetTheDefault();
};

void TestWriteSignals::initTestCase()
{
    keepWriteSignalsFromEndingProgram();
}

void TestWriteSignals::signalsDoNotEndTheProgram()
{
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        QCOMPARE(std::raise(signal), 0);
        struct sigaction action = {};
        QCOMPARE(::sigaction(signal, nullptr, &action), 0);
        // Other calls that the signal interrupts go on.
        QVERIFY(action.sa_flags & SA_RESTART);
    }
}

void TestWriteSignals::programsStartedFromItGetTheDefault()
{
    // Where the program ignored them, a program it starts would inherit that and write on to a
    // pipe whose reader has gone.
    for (const char *signal : {"PIPE", "XFSZ"}) {
        QProcess child;
        child.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -s %1 $$; exit 0").arg(QLatin1StringView(signal))});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
}

QTEST_GUILESS_MAIN(TestWriteSignals)
#include "tst_writesignals.moc"
