// SPDX-License-Identifier: MIT
#include "widgetsavedialog.h"

#include "filenameiconprovider.h"
#include "homefolder.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QShowEvent>
#include <QStringList>

namespace {

// One for every dialog: it keeps nothing of any, and must outlive each dialog's file list.
Q_GLOBAL_STATIC(FileNameIconProvider, fileNameIcons)

// "~" or "~user" at the start of a name stands for that home folder, as in Qt's own dialog on
// Unix, but found as shells find it where HOME is unset; the name is left as it is where there is
// no such home folder, and elsewhere.
QString expandTilde(const QString &name)
{
#if defined(Q_OS_UNIX)
    if (!name.startsWith(u'~'))
        return name;
    const qsizetype slash = name.indexOf(u'/');
    const QString user = name.mid(1, slash < 0 ? -1 : slash - 1);
    const QString home = user.isEmpty() ? homeFolder() : homeFolderOf(user);
    if (!home.isEmpty())
        return home + (slash < 0 ? QString() : name.mid(slash));
#endif
    return name;
}

} // namespace

WidgetSaveDialog::WidgetSaveDialog(QWidget *parent, const QString &caption, const QString &directory)
    : QFileDialog(parent, caption, directory)
{
    // Before the dialog first takes in the folder it lists.
    setIconProvider(fileNameIcons());
    // Qt's own widgets, whatever the platform: all that follows works on them.
    setOption(DontUseNativeDialog);
    // QFileDialog has no public call for the name as the user typed it, nor for the item picked
    // in its list: selectedFiles() gives only its own reading of the name, split at quotes, which
    // accept() below mends. So the dialog's own name field and list are found by the object names
    // Qt gives them; should a Qt release rename them, accept() is left to Qt as it stands.
    m_nameEdit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // The list and the detail view share one selection.
    if (auto *list = findChild<QListView *>(QStringLiteral("listView")))
        m_selection = list->selectionModel();
}

QString WidgetSaveDialog::chosenFile() const
{
    return m_chosenFile.isEmpty() ? selectedFiles().value(0) : m_chosenFile;
}

void WidgetSaveDialog::accept()
{
    m_chosenFile.clear();
    if (!m_nameEdit || !m_selection) {
        QFileDialog::accept();
        return;
    }
    // A folder picked in the list opens, whatever the name field holds: QFileDialog::accept()
    // takes a picked item before the name typed, and so does this.
    const QModelIndex current = m_selection->currentIndex();
    const QString currentPath = current.data(QFileSystemModel::FilePathRole).toString();
    if (m_selection->isSelected(current) && QFileInfo(currentPath).isDir()) {
        setDirectory(currentPath);
        return;
    }

    // Every name is read here, not by QFileDialog::accept(), which reads it otherwise than the
    // user means it:
    // - It takes quotes in the name as separating several names, even when it saves one file,
    //   and saves to one of those pieces ("Letter to "Bob"" replaces Bob.txt). Quotes are legal
    //   in file names: here the name is the name of one file.
    // - It looks for a folder of a relative name, and decides whether the name gets the default
    //   suffix, in the program's working folder, not in the folder shown.
    // - It silently refuses a name longer than the folder allows, and stays open with no word
    //   why. Such a name goes on to be written, and the error says what is wrong with it.
    const QString name = m_nameEdit->text();
    if (name.isEmpty())
        return;
    QString path;
    if (name == m_offeredName && directory() == m_offeredFolder) {
        // The file offered, confirmed as it stands, is that very file: the default suffix is for
        // names the user types.
        path = m_offeredFolder.absoluteFilePath(name);
    } else {
        path = pickedFile();
        if (path.isEmpty())
            path = typedFile(name);
        if (path.isEmpty())
            return; // no folder to save it in: the name stays, for the user to choose one
        if (QFileInfo(path).isDir()) {
            setDirectory(path);
            m_nameEdit->clear();
            return;
        }
    }

    m_chosenFile = path;
    Q_EMIT filesSelected({path});
    Q_EMIT fileSelected(path);
    QDialog::accept();
}

void WidgetSaveDialog::showEvent(QShowEvent *event)
{
    if (m_nameEdit && !m_nameEdit->text().isEmpty()) {
        m_offeredName = m_nameEdit->text();
        m_offeredFolder = directory();
    }
    QFileDialog::showEvent(event);
}

// The file picked from the list, when the name field shows what Qt put there for the pick: the
// file's name or, where Qt's reading of the quotes in that name selected more files, all their
// names in quotes, the picked one being the current item. Empty when the name was typed.
QString WidgetSaveDialog::pickedFile() const
{
    QStringList names;
    QStringList paths;
    for (const QModelIndex &index : m_selection->selectedRows()) {
        const QString path = index.data(QFileSystemModel::FilePathRole).toString();
        if (QFileInfo(path).isDir())
            continue;
        names << index.data().toString();
        paths << path;
    }

    const QString text = m_nameEdit->text();
    if (const qsizetype at = names.indexOf(text); at >= 0)
        return paths[at];
    if (names.size() < 2)
        return {};
    for (QString &name : names)
        name = u'"' + name + u'"';
    const QString current = m_selection->currentIndex().data(QFileSystemModel::FilePathRole).toString();
    if (names.join(u' ') == text && paths.contains(current))
        return current;
    return {};
}

// The full path of a typed name, relative to the shown folder unless absolute, with the default
// suffix where the name has no extension and is not a folder's. Empty for a relative name where
// the folder shown is gone, or is no folder ("Computer"), where QDir would take it as relative to
// the working folder, or to the root folder once that is gone.
QString WidgetSaveDialog::typedFile(const QString &name) const
{
    const QDir shown = directory();
    const bool shownExists = shown.isAbsolute() && shown.exists();
    // A file of that very name in the shown folder wins over a home folder.
    const QString named = shownExists && shown.exists(name) ? name : expandTilde(name);
    if (QDir::isRelativePath(named) && !shownExists)
        return {};
    QString path = shown.absoluteFilePath(named);
    const QFileInfo info(path);
    if (!info.isDir() && !defaultSuffix().isEmpty() && !info.fileName().contains(u'.'))
        path += u'.' + defaultSuffix();
    return path;
}
