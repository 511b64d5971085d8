// SPDX-License-Identifier: MIT
#include "ui/application.h"
#include "ui/applicationdefaults.h"

#include "modalscript.h"
#include "windowsleft.h"

#include "flame/textfile.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Set in a copy of this test program that is to run out of memory and end.
const char *const OutOfMemoryVariable = "FRIMP_TEST_OUT_OF_MEMORY";

// An object whose event handler throws, bypassing any guard, and counts the events it handles:
// QEvent::User fails, QEvent::User + 1 runs out of memory.
class Thrower : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Handler failed");
        if (event->type() == QEvent::User + 1)
            throw std::bad_alloc();
        ++handled;
        return QObject::event(event);
    }

    int handled = 0;
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void title();
    void guardShowsErrorBox_data();
    void guardShowsErrorBox();
    void guardWithoutError();
    void notifyIsLastResort();
    void outOfMemoryOutsideAGuardEndsTheProgram();
    void onlyTheMainFormEndsTheProgram();
};

void TestApplication::cleanup()
{
    verifyNoWindowLeft();
}

void TestApplication::title()
{
    QCOMPARE(Application::title(), u"Frimp v1.0");
    QCOMPARE(QApplication::applicationDisplayName(), u"Frimp v1.0");
}

void TestApplication::guardShowsErrorBox_data()
{
    QTest::addColumn<std::function<void()>>("work");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail"); // the box's informative text

    const auto systemWords = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    QTest::newRow("I/O error") << std::function<void()>([] { throw flame::InOutError(3); })
                               << u"Invalid filename."_s << QString();
    QTest::newRow("I/O error without a message of its own")
        << std::function<void()>([] { throw flame::InOutError(1784); }) << u"I/O error 1784."_s << QString();
    QTest::newRow("mapped system error")
        << std::function<void()>([] { throw flame::InOutError::fromSystemError(ENOENT); }) << u"Invalid filename."_s
        << systemWords(ENOENT);
    QTest::newRow("unmapped system error")
        << std::function<void()>([] { throw flame::InOutError::fromSystemError(EIO); })
        << u"I/O error %1."_s.arg(EIO) << systemWords(EIO);
    QTest::newRow("other standard exception")
        << std::function<void()>([] { throw std::logic_error("The letter went astray"); })
        << u"The letter went astray."_s << QString();
    QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                   << u"Out of memory."_s << QString();
    QTest::newRow("not a standard exception") << std::function<void()>([] { throw 42; })
                                              << u"Unknown error."_s << QString();
}

void TestApplication::guardShowsErrorBox()
{
    QFETCH(std::function<void()>, work);
    QFETCH(QString, text);
    QFETCH(QString, detail);

    ErrorBoxSeen seen;
    ModalScript script({closeErrorBox(seen)});
    Application::guard(work);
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

void TestApplication::guardWithoutError()
{
    // Any box that came up would be closed and noted, not left to block the test.
    ModalScript script({});
    int runs = 0;
    Application::guard([&runs] { ++runs; });
    QVERIFY(script.finish());
    QCOMPARE(runs, 1);
    QCOMPARE(script.unexpected(), QStringList());
}

void TestApplication::notifyIsLastResort()
{
    Thrower thrower;
    ErrorBoxSeen seen;
    ModalScript script({closeErrorBox(seen)});
    QEvent event(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
    // The box comes up from the event loop, after the delivery has returned.
    QVERIFY2(script.finish(), "no error box came up");
    QCOMPARE(seen.text, u"Handler failed."_s);
    QCOMPARE(seen.title, u"Frimp v1.0");
    QCOMPARE(seen.icon, QMessageBox::Critical);

    // The program goes on: the next event reaches its handler as usual.
    QEvent later(QEvent::None);
    QCoreApplication::sendEvent(&thrower, &later);
    QCOMPARE(thrower.handled, 1);
}

void TestApplication::outOfMemoryOutsideAGuardEndsTheProgram()
{
    // Out of memory in an event's delivery, outside any guard, leaves Qt part-way: the program
    // ends at once with one line, not later in a crash. Seen from a copy of this program.
    if (qEnvironmentVariableIsSet(OutOfMemoryVariable)) {
        Thrower thrower;
        QEvent event(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&thrower, &event);
        QFAIL("the program went on");
    }
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(OutOfMemoryVariable), u"1"_s);
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(), {u"outOfMemoryOutsideAGuardEndsTheProgram"_s});
    QVERIFY(copy.waitForFinished(30000));
    QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy.exitCode(), 1);
    // Qt may have warned of something before.
    const QByteArray said = copy.readAllStandardError();
    QVERIFY2(said.endsWith("frimp: out of memory\n") && said.count("out of memory") == 1, said.constData());
}

void TestApplication::onlyTheMainFormEndsTheProgram()
{
    auto *app = qobject_cast<Application *>(QCoreApplication::instance());
    QVERIFY(app);
    QWidget *mainForm = app->createForm<QWidget>();
    QWidget *otherForm = app->createForm<QWidget>();
    QCOMPARE(app->mainForm(), mainForm);

    // Once the loop runs: closing the other form leaves it running, closing the main form ends it.
    bool runningAfterOtherClosed = false;
    QTimer::singleShot(0, otherForm, [&] {
        otherForm->show();
        otherForm->close();
        QTimer::singleShot(50, mainForm, [&] {
            runningAfterOtherClosed = mainForm->isVisible();
            otherForm->show(); // even with another form open
            mainForm->close();
        });
    });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, app, [] { QCoreApplication::exit(1); });
    safety.start(10000);

    QCOMPARE(app->run(), 0);
    safety.stop();
    QVERIFY(runningAfterOtherClosed);
    otherForm->hide();
}

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    applyApplicationDefaults();
    TestApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
