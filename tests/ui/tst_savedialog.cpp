// SPDX-License-Identifier: MIT
#include "ui/application.h"
#include "ui/applicationdefaults.h"
#include "ui/letter.h"
#include "ui/savedialog.h"

#include "modalscript.h"
#include "savesteps.h"
#include "windowsleft.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every file under a folder, hidden ones included, by path relative to it, with its contents.
QMap<QString, QByteArray> filesUnder(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray contents = file.open(QIODevice::ReadOnly) ? file.readAll() : "(unreadable)";
        files.insert(QDir(root).relativeFilePath(path), contents);
    }
    return files;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QLineEdit *nameField(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
}

// A step that answers the dialog as a user would: clicks a file or folder in the view the
// dialog shows, if any, with every file shown, and presses Save; then types names into the
// name field one after another, each confirmed with Return. The dialog must stay open for all
// but the last.
ModalScript::Step answer(const QString &picked, const QStringList &typed)
{
    return [picked, typed](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QLineEdit *edit = nameField(modal);
        QVERIFY(dialog && edit);
        QVERIFY(QTest::qWaitForWindowActive(modal));
        QTRY_VERIFY(edit->hasFocus());

        if (!picked.isEmpty()) {
            auto *types = modal->findChild<QComboBox *>(u"fileTypeCombo"_s);
            QVERIFY(types);
            QTest::keyClick(types, Qt::Key_Down);
            QCOMPARE(dialog->selectedNameFilter(), u"All Files (*)");
            QAbstractItemView *view = nullptr;
            for (const QString &viewName : {u"listView"_s, u"treeView"_s}) {
                auto *candidate = modal->findChild<QAbstractItemView *>(viewName);
                if (candidate && candidate->isVisible())
                    view = candidate;
            }
            QVERIFY(view);
            auto *model = qobject_cast<QFileSystemModel *>(view->model());
            QVERIFY(model);
            const QString path = dialog->directory().filePath(picked);
            QModelIndex index;
            QTRY_VERIFY((index = model->index(path)).isValid() && !view->visualRect(index).isEmpty());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            QVERIFY(view->selectionModel()->isSelected(index));
            auto *buttons = modal->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        }

        for (const QString &name : typed) {
            QVERIFY2(modal->isVisible(), qPrintable(u"the dialog closed before "_s + name));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    };
}

enum class Close {
    CancelButton,
    Escape,
    CloseBox,
    Return, // confirms
};

// Closes the dialog the way a user would, from the keyboard where there is a key for it: the
// key goes to whatever has the keyboard, the name completer's list when it is up.
void closeBy(QWidget *modal, Close how)
{
    switch (how) {
    case Close::CancelButton:
        if (auto *buttons = modal->findChild<QDialogButtonBox *>())
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        break;
    case Close::Escape:
        QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        break;
    case Close::CloseBox:
        modal->close();
        break;
    case Close::Return:
        QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
        break;
    }
}

// Watches a file held under a lease on fd: once anyone opens the file, notes it and lets go at
// once, so that they go on rather than wait for the system to break the lease.
class LeaseWatch
{
public:
    explicit LeaseWatch(int fd)
        : m_thread([this, fd] {
            std::unique_lock lock(m_mutex);
            while (!m_stopped.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stop; })) {
                // A lease being broken reads as what it is to become.
                if (::fcntl(fd, F_GETLEASE) != F_WRLCK) {
                    m_opened = true;
                    ::fcntl(fd, F_SETLEASE, F_UNLCK);
                    return;
                }
            }
        })
    {
    }
    ~LeaseWatch() { stop(); }

    // Stops watching; true when someone opened the file.
    bool stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_stopped.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        return m_opened;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    bool m_opened = false;
    std::thread m_thread; // last: it starts once the rest is there
};

} // namespace

Q_DECLARE_METATYPE(Close)

class TestSaveDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void namesAsTyped_data();
    void namesAsTyped();
    void cancelLeavesNoTrace_data();
    void cancelLeavesNoTrace();
    void nothingLeftOnScreen_data();
    void nothingLeftOnScreen();
    void settingsNeitherReadNorWritten();
    void listingReadsNoContents();
    void startsWhereItCanName_data();
    void startsWhereItCanName();
    void iconsMadeOnce();

private:
    [[nodiscard]] bool create(QList<ModalScript::Step> steps)
    {
        return pressCreate(m_window.get(), std::move(steps));
    }
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<TfrmMain> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSaveDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // "~" in a typed name stands for this folder.
    QVERIFY(QDir(m_dir->path()).mkdir(u"home"_s));
    qputenv("HOME", QFile::encodeName(path(u"home"_s)));

    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestSaveDialog::cleanup()
{
    m_window.reset();
    m_dir.reset();
    verifyNoWindowLeft();
}

void TestSaveDialog::namesAsTyped_data()
{
    // Names typed or picked while the dialog shows the folder "shown", beside files whose names
    // are pieces of them, and folders; "<root>" is the test's folder. The program's working
    // folder is "work", which holds a folder "notes".
    QTest::addColumn<QStringList>("typed"); // each confirmed with Return
    QTest::addColumn<QString>("picked");    // clicked in the list, then Save, before any typing
    QTest::addColumn<QString>("written");   // under <root>

    QTest::newRow("quoted word beside its file")
        << QStringList{u"Letter to \"Bob\""_s} << QString() << u"shown/Letter to \"Bob\".txt"_s;
    QTest::newRow("path elsewhere, its quoted word a file here")
        << QStringList{u"<root>/elsewhere/my \"best\" letter"_s} << QString()
        << u"elsewhere/my \"best\" letter.txt"_s;
    QTest::newRow("trailing quote") << QStringList{u"end\""_s} << QString() << u"shown/end\".txt"_s;
    QTest::newRow("whole name in quotes")
        << QStringList{u"\"Bob.txt\""_s} << QString() << u"shown/\"Bob.txt\""_s;
    QTest::newRow("home folder") << QStringList{u"~/notes \"draft\""_s} << QString()
                                 << u"home/notes \"draft\".txt"_s;
    QTest::newRow("folder opens, then a name in it")
        << QStringList{u"plain"_s, u"x"_s} << QString() << u"shown/plain/x.txt"_s;
    QTest::newRow("quoted folder opens, then a name in it")
        << QStringList{u"sub \"dir\""_s, u"x"_s} << QString() << u"shown/sub \"dir\"/x.txt"_s;
    QTest::newRow("picked, beside a file named by its quoted word")
        << QStringList() << u"my \"best\" letter.txt"_s << u"shown/my \"best\" letter.txt"_s;
    QTest::newRow("picked, no extension") << QStringList() << u"say \"hi\""_s << u"shown/say \"hi\""_s;
    QTest::newRow("folder picked, the file offered still named")
        << QStringList{u"x"_s} << u"plain"_s << u"shown/plain/x.txt"_s;
    QTest::newRow("name of a folder in the working folder only")
        << QStringList{u"notes"_s} << QString() << u"shown/notes.txt"_s;
}

void TestSaveDialog::namesAsTyped()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, picked);
    QFETCH(QString, written);

    QDir root(m_dir->path());
    for (const QString &folder : {u"shown/sub \"dir\""_s, u"shown/plain"_s, u"elsewhere"_s, u"work/notes"_s})
        QVERIFY(root.mkpath(folder));
    const QString workingFolder = QDir::currentPath();
    const auto backToWork = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    QVERIFY(QDir::setCurrent(path(u"work"_s)));
    for (const QString &name : {u"Bob.txt"_s, u"best.txt"_s, u"my \"best\" letter.txt"_s, u"say \"hi\""_s})
        QVERIFY(writeFile(path(u"shown/"_s + name), name.toUtf8()));
    // The dialog shows "shown" from now on.
    QVERIFY(create({saveAs(path(u"shown/first.txt"_s))}));

    QMap<QString, QByteArray> others = filesUnder(root.path());
    others.remove(written);
    const QString target = path(written);
    // The file is written, and only that file: nothing else is replaced or created.
    const auto checkWritten = [&] {
        QCOMPARE(letterLines(target).size(), 77);
        QMap<QString, QByteArray> now = filesUnder(root.path());
        now.remove(written);
        QCOMPARE(now.keys(), others.keys());
        for (auto file = others.cbegin(); file != others.cend(); ++file)
            QVERIFY2(now.value(file.key()) == file.value(), qPrintable(file.key() + u" was replaced"_s));
    };

    for (QString &name : typed)
        name.replace(u"<root>"_s, root.path());
    QVERIFY(create({answer(picked, typed)}));
    QCOMPARE(m_window->saveFileName(), target);
    checkWritten();
    if (QTest::currentTestFailed())
        return;

    // Offered the next time, and confirmed as it stands, it is the same file again.
    QVERIFY(QFile::remove(target));
    SaveDialogSeen seen;
    QVERIFY(create({saveAs(QString(), &seen)}));
    QCOMPARE(seen.typedName, QFileInfo(target).fileName());
    QCOMPARE(m_window->saveFileName(), target);
    checkWritten();
}

void TestSaveDialog::cancelLeavesNoTrace_data()
{
    QTest::addColumn<Close>("cancel");
    QTest::addColumn<bool>("confirmedBefore"); // a letter was written before

    QTest::newRow("Cancel button, nothing confirmed") << Close::CancelButton << false;
    QTest::newRow("Escape, nothing confirmed") << Close::Escape << false;
    QTest::newRow("close box, after a letter") << Close::CloseBox << true;
    QTest::newRow("Cancel button, after a letter") << Close::CancelButton << true;
}

void TestSaveDialog::cancelLeavesNoTrace()
{
    QFETCH(Close, cancel);
    QFETCH(bool, confirmedBefore);

    QDir root(m_dir->path());
    QVERIFY(root.mkdir(u"shown"_s) && root.mkdir(u"elsewhere"_s));
    const QString kept = path(u"shown/kept.txt"_s);
    if (confirmedBefore)
        QVERIFY(create({saveAs(kept)}));
    const QString remembered = m_window->saveFileName();
    const QMap<QString, QByteArray> files = filesUnder(root.path());

    // Everything a user may change before cancelling: the folder, the file type, the view and
    // the name.
    SaveDialogSeen before;
    QVERIFY(create({[&](QWidget *modal) {
        noteDialog(modal, &before);
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QLineEdit *edit = nameField(modal);
        QVERIFY(dialog && edit);
        QVERIFY(QTest::qWaitForWindowActive(modal));
        QTRY_VERIFY(edit->hasFocus());
        QApplication::clipboard()->setText(path(u"elsewhere"_s));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(dialog->directory().absolutePath(), path(u"elsewhere"_s));

        QTest::keyClick(modal->findChild<QComboBox *>(u"fileTypeCombo"_s), Qt::Key_Down);
        QCOMPARE(dialog->selectedNameFilter(), u"All Files (*)");
        const QFileDialog::ViewMode other = dialog->viewMode() == QFileDialog::List ? QFileDialog::Detail
                                                                                   : QFileDialog::List;
        QTest::mouseClick(modal->findChild<QToolButton *>(other == QFileDialog::List ? u"listModeButton"_s
                                                                                     : u"detailModeButton"_s),
                          Qt::LeftButton);
        QCOMPARE(dialog->viewMode(), other);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, u"draft"_s);
        QVERIFY(dialog->history() != before.history);

        closeBy(modal, cancel);
    }}));
    // It opened with the last letter's name and folder, or with no name; the first file type.
    QCOMPARE(before.typedName, confirmedBefore ? u"kept.txt"_s : QString());
    if (confirmedBefore)
        QCOMPARE(before.directory, path(u"shown"_s));
    QCOMPARE(before.selectedNameFilter, u"Text Files (*.txt)");

    // The next dialog opens just as the cancelled one did.
    SaveDialogSeen after;
    QVERIFY(create({cancelSave(&after)}));
    QCOMPARE(after.typedName, before.typedName);
    QCOMPARE(after.directory, before.directory);
    QCOMPARE(after.selectedNameFilter, before.selectedNameFilter);
    QCOMPARE(after.viewMode, before.viewMode);
    QCOMPARE(after.history, before.history);
    QCOMPARE(after.sidebarUrls, before.sidebarUrls);

    QCOMPARE(m_window->saveFileName(), remembered);
    QCOMPARE(filesUnder(root.path()), files);
}

void TestSaveDialog::nothingLeftOnScreen_data()
{
    // The full path of a letter typed into the name field, at a user's pace: once the dialog has
    // read the letter's folder, the name completer brings up its list of matches. Closed then.
    QTest::addColumn<Close>("close");
    QTest::addColumn<bool>("written");

    QTest::newRow("Return") << Close::Return << true;
    QTest::newRow("close box") << Close::CloseBox << false;
}

void TestSaveDialog::nothingLeftOnScreen()
{
    QFETCH(Close, close);
    QFETCH(bool, written);

    const QString letter = path(u"far/Bob.txt"_s);
    QVERIFY(QDir(m_dir->path()).mkdir(u"far"_s) && writeFile(letter, "Bob"));

    QVERIFY(create({[&](QWidget *modal) {
        QLineEdit *edit = nameField(modal);
        QVERIFY(edit && edit->completer());
        QVERIFY(QTest::qWaitForWindowActive(modal));
        QTRY_VERIFY(edit->hasFocus());
        const QPointer<QAbstractItemView> list = edit->completer()->popup();
        edit->selectAll();
        QTest::keyClicks(edit, letter, Qt::NoModifier, 1);
        QTRY_VERIFY(list->isVisible());
        closeBy(modal, close);
        QVERIFY2(!modal->isVisible(), "the dialog is still open");
    }}));

    QStringList onScreen;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget != m_window.get())
            onScreen << QString::fromLatin1(widget->metaObject()->className());
    }
    QCOMPARE(onScreen, QStringList());
    if (written)
        QCOMPARE(letterLines(letter).size(), 77);
    else
        QCOMPARE(filesUnder(path(u"far"_s)), (QMap<QString, QByteArray>{{u"Bob.txt"_s, "Bob"}}));
}

void TestSaveDialog::settingsNeitherReadNorWritten()
{
    // Where Qt's file dialog keeps its settings, this one's as another program might have left
    // them: another folder, another view, another side bar.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(!config.isEmpty() && QDir().mkpath(config));
    QVERIFY(QDir(m_dir->path()).mkdir(u"elsewhere"_s));
    const QString elsewhere = QUrl::fromLocalFile(path(u"elsewhere"_s)).toString();
    const QByteArray url = elsewhere.toUtf8();
    const QByteArray stored = "[FileDialog]\nhistory=" + url + "\nlastVisited=" + url
        + "\nqtVersion=6.4.2\nshortcuts=" + url + "\nviewMode=List\n";
    QVERIFY(writeFile(config + u"/QtProject.conf"_s, stored));
    const QMap<QString, QByteArray> before = filesUnder(config);

    SaveDialogSeen seen;
    QVERIFY(create({cancelSave(&seen)}));
    QCOMPARE(seen.directory, QDir::currentPath());
    QCOMPARE(seen.viewMode, QFileDialog::Detail);
    QVERIFY(!seen.sidebarUrls.contains(QUrl(elsewhere)));
    QVERIFY(create({saveAs(path(u"letter.txt"_s))}));

    // The dialog goes with its window, as at the program's end.
    m_window.reset();
    QCOMPARE(filesUnder(config), before);
    QVERIFY(!QFileInfo::exists(path(u"home/.config"_s)));
}

void TestSaveDialog::listingReadsNoContents()
{
    // A file that another program holds under a lease: opening it waits until that program lets
    // go, or the system breaks the lease (after 45 s by default), as reading /proc/kmsg waits for
    // the kernel's next message. Its name tells nothing of its type.
    QVERIFY(QDir(m_dir->path()).mkdir(u"shown"_s));
    const QString held = path(u"shown/held"_s);
    QVERIFY(writeFile(held, "held"));
    // The holder of a lease is told by SIGIO that someone opens the file; that would end the test.
    const auto oldHandler = std::signal(SIGIO, SIG_IGN);
    const auto restoreHandler = qScopeGuard([oldHandler] { std::signal(SIGIO, oldHandler); });
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
        QSKIP(qPrintable(u"no lease on "_s + held + u": "_s + QString::fromLocal8Bit(std::strerror(errno))));
    LeaseWatch watch(fd);

    // The dialog opens in the folder of the letter offered, and lists the file with its type.
    QVERIFY(create({saveAs(path(u"shown/first.txt"_s))}));
    QVERIFY(create({[&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *model = modal->findChild<QFileSystemModel *>();
        QVERIFY(dialog && model);
        dialog->selectNameFilter(u"All Files (*)"_s);
        QTRY_VERIFY(!model->type(model->index(held)).isEmpty());
        cancelSave()(modal);
    }}));
    QVERIFY2(!watch.stop(), "the dialog opened the file");
}

void TestSaveDialog::startsWhereItCanName_data()
{
    // In "<test>", the test's folder, with "<home>" HOME's folder, "<account>" the one the
    // user's account entry names and "<user>" the user's login name. The dialog is answered by typing a name, confirmed with
    // Return; it returns the file it was confirmed with, and writes nothing.
    QTest::addColumn<QString>("working"); // the program's working folder, under <test>
    QTest::addColumn<bool>("workingGone"); // removed before the dialog opens
    QTest::addColumn<bool>("homeSet");
    QTest::addColumn<QString>("offered"); // the file the dialog offers; its folder is gone
    QTest::addColumn<bool>("computer");   // "Computer" chosen in the dialog before typing
    QTest::addColumn<QString>("typed");   // empty: what is offered is confirmed
    QTest::addColumn<QString>("shown");   // the folder the dialog opened in
    QTest::addColumn<QString>("chosen");  // empty: the dialog refuses it

    QTest::newRow("working folder gone") << u"gone"_s << true << true << QString() << false << u"letter"_s
                                         << u"<home>"_s << u"<home>/letter.txt"_s;
    QTest::newRow("working folder not valid UTF-8") << u"dir\xFF"_s << false << true << QString() << false
                                                    << u"letter"_s << u"<home>"_s << u"<home>/letter.txt"_s;
    QTest::newRow("HOME unset") << QString() << false << false << QString() << false << u"~/homeless"_s
                                << u"<test>"_s << u"<account>/homeless.txt"_s;
    // Qt's own reading splits the name at its quotes, and saves to "draft.txt" in the folder shown.
    QTest::newRow("a user's home, a name with quotes")
        << QString() << false << true << QString() << false << u"~<user>/notes \"draft\""_s << u"<test>"_s
        << u"<account>/notes \"draft\".txt"_s;
    QTest::newRow("HOME unset, working folder gone") << u"gone"_s << true << false << QString() << false
                                                     << u"letter"_s << u"<account>"_s << u"<account>/letter.txt"_s;
    QTest::newRow("offered file's folder gone") << QString() << false << true << u"<test>/was/old.txt"_s << false
                                                << QString() << u"<test>"_s << u"<test>/old.txt"_s;
    QTest::newRow("Computer chosen") << QString() << false << true << QString() << true << u"letter"_s
                                     << u"<test>"_s << QString();
    QTest::newRow("Computer chosen, a full path") << QString() << false << true << QString() << true
                                                  << u"<test>/full"_s << u"<test>"_s << u"<test>/full.txt"_s;
}

void TestSaveDialog::startsWhereItCanName()
{
    QFETCH(QString, working);
    QFETCH(bool, workingGone);
    QFETCH(bool, homeSet);
    QFETCH(QString, offered);
    QFETCH(bool, computer);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);

    const passwd *account = ::getpwuid(::getuid());
    const bool hasAccount = account && account->pw_dir && account->pw_name;
    if ((!homeSet || typed.contains(u"<user>"_s)) && !hasAccount)
        QSKIP("the user has no account entry");
    const QString accountHome = hasAccount ? QFile::decodeName(account->pw_dir) : QString();
    const QString login = hasAccount ? QFile::decodeName(account->pw_name) : QString();
    const auto resolve = [&](QString text) {
        return text.replace(u"<test>"_s, m_dir->path())
            .replace(u"<home>"_s, path(u"home"_s))
            .replace(u"<account>"_s, accountHome)
            .replace(u"<user>"_s, login);
    };

    // The working folder as named, in the bytes of its name: not all of them are UTF-8.
    const QString before = QDir::currentPath();
    const QByteArray folder = QFile::encodeName(m_dir->path()) + '/' + working.toLatin1();
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(before);
        qputenv("HOME", QFile::encodeName(path(u"home"_s)));
        if (!working.isEmpty())
            ::rmdir(folder.constData());
    });
    if (!working.isEmpty())
        QVERIFY(::mkdir(folder.constData(), 0700) == 0 && ::chdir(folder.constData()) == 0);
    else
        QVERIFY(QDir::setCurrent(m_dir->path()));
    if (workingGone)
        QVERIFY(::rmdir(folder.constData()) == 0);
    if (!homeSet)
        qunsetenv("HOME");

    QString seenFolder;
    QString seenName;
    bool refused = false;
    const auto answerDialog = [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QLineEdit *edit = nameField(modal);
        QVERIFY(dialog && edit);
        QVERIFY(QTest::qWaitForWindowActive(modal));
        seenFolder = dialog->directory().absolutePath();
        seenName = edit->text();
        if (computer)
            dialog->setDirectory(QString());
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        if (!typed.isEmpty()) {
            edit->selectAll();
            QTest::keyClicks(edit, resolve(typed));
        }
        QTest::keyClick(edit, Qt::Key_Return);
    };
    ModalScript script({[&](QWidget *modal) {
        answerDialog(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible()) {
            refused = true;
            dialog->reject();
        }
    }});
    const QString answer = askSaveFileName(m_window.get(), resolve(offered));
    QVERIFY(script.finish());

    QCOMPARE(answer, resolve(chosen));
    QCOMPARE(refused, chosen.isEmpty());
    QCOMPARE(seenFolder, resolve(shown));
    QCOMPARE(seenName, offered.isEmpty() ? QString() : QFileInfo(offered).fileName());
}

void TestSaveDialog::iconsMadeOnce()
{
    // Every dialog is made afresh, but the pictures on its tool buttons and in its file list are
    // the ones the first dialog had made: nothing is decoded again.
    const auto iconsShown = [this](QMap<QString, qint64> &icons) {
        return [this, &icons](QWidget *modal) {
            for (const QToolButton *button : modal->findChildren<QToolButton *>()) {
                if (!button->icon().isNull())
                    icons.insert(button->objectName(), button->icon().cacheKey());
            }
            if (const auto *model = modal->findChild<QFileSystemModel *>())
                icons.insert(u"folder in the list"_s, model->fileIcon(model->index(path(u"home"_s))).cacheKey());
            cancelSave()(modal);
        };
    };
    QMap<QString, qint64> first;
    QMap<QString, qint64> second;
    QVERIFY(create({iconsShown(first)}));
    QVERIFY(create({iconsShown(second)}));
    QVERIFY2(first.size() > 1, qPrintable(first.keys().join(u", ")));
    QCOMPARE(second, first);
}

int main(int argc, char *argv[])
{
    // The user's configuration folder, and home, for this run: scratch folders.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir(scratch.path()).mkdir(u"home"_s))
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(u"config"_s)));
    qputenv("HOME", QFile::encodeName(scratch.filePath(u"home"_s)));

    Application application(argc, argv);
    applyApplicationDefaults();
    TestSaveDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savedialog.moc"
