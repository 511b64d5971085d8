// SPDX-License-Identifier: MIT
#include "ui/startup.h"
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
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Makes a folder by the bytes of its name, not all of which need be UTF-8, and enters it.
bool enterNewFolder(const QByteArray &name)
{
#ifdef Q_OS_UNIX
    return ::mkdir(name.constData(), 0700) == 0 && ::chdir(name.constData()) == 0;
#else
    return QDir().mkdir(QFile::decodeName(name)) && QDir::setCurrent(QFile::decodeName(name));
#endif
}

bool removeFolder(const QByteArray &name)
{
#ifdef Q_OS_UNIX
    return ::rmdir(name.constData()) == 0;
#else
    return QDir().rmdir(QFile::decodeName(name));
#endif
}

// Where the dialog opens when it has no folder of an offered file to show: the working folder; on
// Windows the Documents folder, as a program started from the Start menu works in its own folder.
QString startFolder()
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    return QDir::currentPath();
#endif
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
    void startsWhereItCanName_data();
    void startsWhereItCanName();
    void pastedNameAsShown_data();
    void pastedNameAsShown();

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

#ifdef Q_OS_UNIX
    // Windows' file systems hold no '"' in a name.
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
#endif
    QTest::newRow("folder opens, then a name in it")
        << QStringList{u"plain"_s, u"x"_s} << QString() << u"shown/plain/x.txt"_s;
#ifdef Q_OS_UNIX
    // Windows' file systems hold no '"' in a name.
    QTest::newRow("quoted folder opens, then a name in it")
        << QStringList{u"sub \"dir\""_s, u"x"_s} << QString() << u"shown/sub \"dir\"/x.txt"_s;
    QTest::newRow("picked, beside a file named by its quoted word")
        << QStringList() << u"my \"best\" letter.txt"_s << u"shown/my \"best\" letter.txt"_s;
    QTest::newRow("picked, no extension") << QStringList() << u"say \"hi\""_s << u"shown/say \"hi\""_s;
#endif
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
    QStringList folders{u"shown/plain"_s, u"elsewhere"_s, u"work/notes"_s};
    QStringList files{u"Bob.txt"_s, u"best.txt"_s};
#ifdef Q_OS_UNIX
    // Names that Windows' file systems cannot hold.
    folders << u"shown/sub \"dir\""_s;
    files << u"my \"best\" letter.txt"_s << u"say \"hi\""_s;
#endif
    for (const QString &folder : std::as_const(folders))
        QVERIFY(root.mkpath(folder));
    const QString workingFolder = QDir::currentPath();
    const auto backToWork = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    QVERIFY(QDir::setCurrent(path(u"work"_s)));
    for (const QString &name : std::as_const(files))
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
    QVERIFY(QDir(m_dir->path()).mkdir(u"elsewhere"_s));
    const QString elsewhere = QUrl::fromLocalFile(path(u"elsewhere"_s)).toString();
#ifdef Q_OS_WIN
    // In the registry, which every Qt program shares.
    const auto stored = [] {
        QSettings settings(QSettings::UserScope, u"QtProject"_s);
        QMap<QString, QVariant> values;
        for (const QString &key : settings.allKeys())
            values.insert(key, settings.value(key));
        return values;
    };
    {
        QSettings settings(QSettings::UserScope, u"QtProject"_s);
        settings.beginGroup(u"FileDialog"_s);
        settings.setValue(u"history"_s, QStringList{elsewhere});
        settings.setValue(u"lastVisited"_s, elsewhere);
        settings.setValue(u"shortcuts"_s, QStringList{elsewhere});
        settings.setValue(u"viewMode"_s, u"List"_s);
    }
    const auto plantedGo = qScopeGuard([] { QSettings(QSettings::UserScope, u"QtProject"_s).clear(); });
    const QMap<QString, QVariant> before = stored();
#else
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(!config.isEmpty() && QDir().mkpath(config));
    const QByteArray url = elsewhere.toUtf8();
    const QByteArray planted = "[FileDialog]\nhistory=" + url + "\nlastVisited=" + url
        + "\nqtVersion=6.4.2\nshortcuts=" + url + "\nviewMode=List\n";
    QVERIFY(writeFile(config + u"/QtProject.conf"_s, planted));
    const QMap<QString, QByteArray> before = filesUnder(config);
#endif

    SaveDialogSeen seen;
    QVERIFY(create({cancelSave(&seen)}));
    QCOMPARE(seen.directory, startFolder());
#ifndef Q_OS_WIN
    // Qt's widget dialog would take the view and the side bar too; on Windows users see the
    // system's dialog, which takes neither.
    QCOMPARE(seen.viewMode, QFileDialog::Detail);
    QVERIFY(!seen.sidebarUrls.contains(QUrl(elsewhere)));
#endif
    QVERIFY(create({saveAs(path(u"letter.txt"_s))}));

    // The dialog goes with its window, as at the program's end.
    m_window.reset();
#ifdef Q_OS_WIN
    QCOMPARE(stored(), before);
#else
    QCOMPARE(filesUnder(config), before);
    QVERIFY(!QFileInfo::exists(path(u"home/.config"_s)));
#endif
}

void TestSaveDialog::startsWhereItCanName_data()
{
    // In "<test>", the test's folder, whose "home" is HOME's folder. The dialog is answered by
    // typing a name, confirmed with Return; it returns the file it was confirmed with, and writes
    // nothing, or says why it cannot take the name, and is then cancelled. "<start>" is where it
    // opens with no folder of an offered file to show.
    QTest::addColumn<QString>("working"); // the program's working folder, under <test>
    QTest::addColumn<bool>("workingGone"); // removed before the dialog opens
    QTest::addColumn<QString>("offered"); // the file the dialog offers; its folder is gone
    QTest::addColumn<QString>("shownGone"); // "computer", or a folder shown and removed before typing
    QTest::addColumn<QString>("typed");   // empty: what is offered is confirmed
    QTest::addColumn<QString>("shown");   // the folder the dialog opened in
    QTest::addColumn<QString>("chosen");  // empty: the dialog says why it cannot take the name
    QTest::addColumn<QString>("why");

#ifdef Q_OS_UNIX
    // Windows removes no folder that a program works in, and names no folder in bytes.
    QTest::newRow("working folder gone") << u"gone"_s << true << QString() << QString() << u"letter"_s
                                         << u"<test>/home"_s << u"<test>/home/letter.txt"_s << QString();
    QTest::newRow("working folder not valid UTF-8") << u"dir\xFF"_s << false << QString() << QString()
                                                    << u"letter"_s << u"<test>/home"_s
                                                    << u"<test>/home/letter.txt"_s << QString();
#endif
    QTest::newRow("offered file's folder gone") << QString() << false << u"<test>/was/old.txt"_s << QString()
                                                << QString() << u"<start>"_s << u"<start>/old.txt"_s << QString();
    QTest::newRow("Computer chosen") << QString() << false << QString() << u"computer"_s << u"letter"_s
                                     << u"<start>"_s << QString()
                                     << u"Choose a folder to save the file in, or type its full path."_s;
    QTest::newRow("Computer chosen, a full path") << QString() << false << QString() << u"computer"_s
                                                  << u"<test>/full"_s << u"<start>"_s << u"<test>/full.txt"_s
                                                  << QString();
#ifdef Q_OS_UNIX
    // Windows removes no folder that a dialog shows.
    QTest::newRow("folder shown removed") << QString() << false << QString() << u"<test>/shown"_s << u"letter"_s
                                          << u"<test>"_s << QString()
                                          << u"The folder <test>/shown is gone. Choose another folder, or type "
                                             u"the full path of the file."_s;
#endif
}

void TestSaveDialog::startsWhereItCanName()
{
    QFETCH(QString, working);
    QFETCH(bool, workingGone);
    QFETCH(QString, offered);
    QFETCH(QString, shownGone);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QFETCH(QString, why);

    const auto resolve = [&](QString text) {
        return text.replace(u"<start>"_s, startFolder()).replace(u"<test>"_s, m_dir->path());
    };

    // The working folder as named, in the bytes of its name: not all of them are UTF-8.
    const QString before = QDir::currentPath();
    const QByteArray folder = QFile::encodeName(m_dir->path()) + '/' + working.toLatin1();
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(before);
        if (!working.isEmpty())
            removeFolder(folder);
    });
    if (!working.isEmpty())
        QVERIFY(enterNewFolder(folder));
    else
        QVERIFY(QDir::setCurrent(m_dir->path()));
    if (workingGone)
        QVERIFY(removeFolder(folder));

    QString seenFolder;
    QString seenName;
    QString seenWhy;
    ModalScript script({[&](QWidget *modal) {
                            // Cancelled once answered, or where a check fails on the way: only
                            // then does askSaveFileName() return.
                            const auto cancel = qScopeGuard([modal] {
                                if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
                                    dialog->reject();
                            });
                            auto *dialog = qobject_cast<QFileDialog *>(modal);
                            QLineEdit *edit = nameField(modal);
                            QVERIFY(dialog && edit);
                            QVERIFY(QTest::qWaitForWindowActive(modal));
                            seenFolder = dialog->directory().absolutePath();
                            seenName = edit->text();
                            if (shownGone == u"computer") {
                                dialog->setDirectory(QString());
                            } else if (!shownGone.isEmpty()) {
                                QVERIFY(QDir().mkpath(resolve(shownGone)));
                                dialog->setDirectory(resolve(shownGone));
                                QVERIFY(QDir().rmdir(resolve(shownGone)));
                            }
                            edit->setFocus();
                            QTRY_VERIFY(edit->hasFocus());
                            if (!typed.isEmpty()) {
                                edit->selectAll();
                                QTest::keyClicks(edit, resolve(typed));
                            }
                            QTest::keyClick(edit, Qt::Key_Return);
                        },
                        [&](QWidget *modal) {
                            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                                seenWhy = box->text();
                                box->accept();
                            }
                        }});
    const QString answer = askSaveFileName(m_window.get(), resolve(offered));
    // Where the name is taken, nothing more comes up.
    (void)script.finish(why.isEmpty() ? 500 : 10000);

    QCOMPARE(answer, resolve(chosen));
    QCOMPARE(seenWhy, resolve(why));
    QCOMPARE(seenFolder, resolve(shown));
    QCOMPARE(seenName, offered.isEmpty() ? QString() : QFileInfo(offered).fileName());
}

void TestSaveDialog::pastedNameAsShown_data()
{
    // Qt's field shows control characters as spaces; the file written is named as it shows.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("written");

    QTest::newRow("line break") << u"line1\nline2"_s << u"line1 line2.txt"_s;
    QTest::newRow("carriage return and line feed") << u"a\r\nb.txt"_s << u"a  b.txt"_s;
    QTest::newRow("escape and tab") << u"esc\x1b\tape"_s << u"esc  ape.txt"_s;
}

void TestSaveDialog::pastedNameAsShown()
{
    QFETCH(QString, pasted);
    QFETCH(QString, written);

    QVERIFY(QDir(m_dir->path()).mkdir(u"shown"_s));
    QVERIFY(create({saveAs(path(u"shown/first.txt"_s))}));
    QVERIFY(create({[&](QWidget *modal) {
        QLineEdit *edit = nameField(modal);
        QVERIFY(edit);
        QVERIFY(QTest::qWaitForWindowActive(modal));
        QTRY_VERIFY(edit->hasFocus());
        QApplication::clipboard()->setText(pasted);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Return);
    }}));
    QCOMPARE(m_window->saveFileName(), path(u"shown/"_s + written));
    QStringList files{u"first.txt"_s, written};
    files.sort();
    QCOMPARE(QDir(path(u"shown"_s)).entryList(QDir::Files), files);
}

int main(int argc, char *argv[])
{
    // The user's configuration folder, and home, for this run: scratch folders.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir(scratch.path()).mkdir(u"home"_s))
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(u"config"_s)));
    qputenv("HOME", QFile::encodeName(scratch.filePath(u"home"_s)));

    QApplication application(argc, argv);
    prepareApplication();
    // Qt's own widget dialog, which these tests drive, also where the platform has a dialog of
    // its own: the common dialog on Windows is driven with the installed program.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TestSaveDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savedialog.moc"
