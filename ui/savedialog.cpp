// SPDX-License-Identifier: MIT
#include "savedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSettings>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStringList>

#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Whether Qt was told to use the desktop portal's platform theme, under any name its plugin
// answers to, and so shows the portal's file dialog for its platform dialog. Qt has no public
// way to ask which theme it uses; this reads the setting Qt reads.
bool portalThemeNamed()
{
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME").section(u':', 0, 0);
    return QStringList{u"xdgdesktopportal"_s, u"flatpak"_s, u"snap"_s}.contains(theme, Qt::CaseInsensitive);
}

// Where the dialog opens: the offered file's folder, else the working folder (on Windows the
// Documents folder, as a program started from the Start menu works in its own folder, which
// users cannot write), else the home folder; never a folder that is gone, where Qt's dialog
// would show an empty list.
QString startFolder(const QString &offered)
{
#ifdef Q_OS_WIN
    const QString working = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    const QString working = QDir::currentPath();
#endif
    const QStringList candidates = {offered.isEmpty() ? QString() : QFileInfo(offered).absolutePath(), working,
                                    QDir::homePath()};
    for (const QString &folder : candidates) {
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::rootPath();
}

// Qt's own widget dialog for saving one file, for where the platform offers no dialog of its
// own, reading the name as the user means it, where QFileDialog::accept() reads it otherwise:
// - It takes quotes in the name as separating several names, even when it saves one file, and
//   saves to one of those pieces ("Letter to "Bob"" replaces Bob.txt). Here the name is the name
//   of one file, exactly as typed or picked.
// - It looks for a folder of a relative name, and decides whether the name gets the default
//   suffix, in the program's working folder, not in the folder shown.
// - It silently refuses a name longer than the folder allows; such a name goes on to be written,
//   and the error box says what is wrong with it.
// - It saves a pasted line break or other control character in the name, which its field shows
//   as a space: here the name is what the field shows.
class WidgetSaveDialog : public QFileDialog
{
public:
    WidgetSaveDialog(QWidget *parent, const QString &caption, const QString &folder)
        : QFileDialog(parent, caption, folder)
    {
        setOption(DontUseNativeDialog);
        // To mend QFileDialog::accept()'s reading of the name (above), the name as typed and the
        // item picked are needed, and QFileDialog has no public call for either: selectedFiles()
        // gives the name only as Qt reads it. Its name field and list are found by the object
        // names Qt gives them. Should a Qt release rename them, accept() is left to Qt as it
        // stands. The list and the detail view share one selection.
        m_nameEdit = findChild<QLineEdit *>(u"fileNameEdit"_s);
        if (auto *list = findChild<QListView *>(u"listView"_s))
            m_selection = list->selectionModel();
    }

    // The full path of the file the user confirmed.
    QString chosenFile() const { return m_chosenFile.isEmpty() ? selectedFiles().value(0) : m_chosenFile; }

protected:
    void accept() override;

    void showEvent(QShowEvent *event) override
    {
        if (m_nameEdit && !m_nameEdit->text().isEmpty()) {
            m_offeredName = m_nameEdit->text();
            m_offeredFolder = directory();
        }
        QFileDialog::showEvent(event);
    }

private:
    QString pickedFile() const;
    QString typedFile(const QString &name) const;

    QLineEdit *m_nameEdit = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QString m_offeredName; // the name the dialog opened with, and the folder it showed it in
    QDir m_offeredFolder;
    QString m_chosenFile;
};

void WidgetSaveDialog::accept()
{
    m_chosenFile.clear();
    if (!m_nameEdit || !m_selection) {
        QFileDialog::accept();
        return;
    }
    // A folder picked in the list opens, whatever the name field holds, as QFileDialog::accept()
    // takes a picked item before the name typed.
    const QModelIndex current = m_selection->currentIndex();
    const QString currentPath = current.data(QFileSystemModel::FilePathRole).toString();
    if (m_selection->isSelected(current) && QFileInfo(currentPath).isDir()) {
        setDirectory(currentPath);
        return;
    }

    QString name = m_nameEdit->text();
    for (QChar &c : name) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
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
        if (path.isEmpty()) {
            // The name stays, for the user to choose a folder for it.
            const QDir shown = directory();
            QMessageBox::warning(this, windowTitle(),
                                 shown.isAbsolute()
                                     ? u"The folder %1 is gone. Choose another folder, or type the full path "
                                       u"of the file."_s.arg(QDir::toNativeSeparators(shown.absolutePath()))
                                     : u"Choose a folder to save the file in, or type its full path."_s);
            return;
        }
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
    QString named = name;
#if defined(Q_OS_UNIX)
    // "~" stands for the home folder, as in Qt's own reading of a name; a file of that very name
    // in the shown folder wins.
    if ((named == u"~" || named.startsWith(u"~/")) && !(shownExists && shown.exists(named)))
        named.replace(0, 1, QDir::homePath());
#endif
    if (QDir::isRelativePath(named) && !shownExists)
        return {};
    QString path = shown.absoluteFilePath(named);
    const QFileInfo info(path);
    if (!info.isDir() && !defaultSuffix().isEmpty() && !info.fileName().contains(u'.'))
        path += u'.' + defaultSuffix();
    return path;
}

#ifdef Q_OS_WIN
// Qt's file dialog's settings of the user's, which every Qt program shares, as they stand when
// made and again when it goes: what the dialog wrote in the meantime is taken back, and the
// registry key that Qt made for them goes where there was none.
class QtDialogSettingsKept
{
public:
    QtDialogSettingsKept()
    {
        HKEY key = nullptr;
        m_existed = ::RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (!m_existed)
            return;
        ::RegCloseKey(key);
        QSettings settings(QSettings::UserScope, u"QtProject"_s);
        settings.beginGroup(u"FileDialog"_s);
        for (const QString &name : settings.childKeys()) {
            // Read while another program writes it, a value may come back as none.
            if (const QVariant value = settings.value(name); value.isValid())
                m_values.insert(name, value);
        }
    }

    ~QtDialogSettingsKept()
    {
        if (!m_existed) {
            ::RegDeleteTreeW(HKEY_CURRENT_USER, Key);
            return;
        }
        QSettings settings(QSettings::UserScope, u"QtProject"_s);
        settings.remove(u"FileDialog"_s);
        settings.beginGroup(u"FileDialog"_s);
        for (auto value = m_values.cbegin(); value != m_values.cend(); ++value)
            settings.setValue(value.key(), value.value());
    }

    QtDialogSettingsKept(const QtDialogSettingsKept &) = delete;
    QtDialogSettingsKept &operator=(const QtDialogSettingsKept &) = delete;

private:
    static constexpr const wchar_t *Key = L"Software\\QtProject";

    bool m_existed = false;
    QVariantHash m_values;
};
#endif

} // namespace

QString askSaveFileName(QWidget *parent, const QString &offered)
{
    // The program keeps no settings, yet Qt's file dialog reads its last folder, history and view
    // from the settings of the user (and of the system) as it is made, and writes them back as
    // it goes. Settings kept inside /dev/null, which is no folder, can be neither read nor
    // written, by root neither; nothing else in the program uses them. On Windows they are in
    // the registry, which setPath() does not reach: there they are put back as they were once
    // the dialog has gone, and the folder it opens in is set anew below.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, u"/dev/null"_s);
#ifdef Q_OS_WIN
    const QtDialogSettingsKept kept;
#endif

    const QString caption = u"Save As"_s;
    const QString folder = startFolder(offered);

    // Qt shows a plain QFileDialog as the platform's own dialog where the platform has one, and
    // then makes none of its own widgets: its layout() is null. Where it made them, the widget
    // dialog above is made instead; Qt never shows a subclass as the platform's dialog. Which it
    // is, the first dialog tells: the platform stays the same while the program runs.
    static std::optional<bool> platformDialog;
    std::unique_ptr<QFileDialog> dialog;
    if (platformDialog.value_or(true)) {
        dialog = std::make_unique<QFileDialog>(parent, caption, folder);
        platformDialog = dialog->layout() == nullptr;
    }
    WidgetSaveDialog *widgetDialog = nullptr;
    if (!*platformDialog) {
        dialog.reset(); // Qt's widgets as they are go first
        auto made = std::make_unique<WidgetSaveDialog>(parent, caption, folder);
        widgetDialog = made.get();
        dialog = std::move(made);
    }

    dialog->setObjectName(u"SaveDialog1"_s);
    // Not the folder that Qt's settings name, which another program's dialog may have left.
    dialog->setDirectory(folder);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QStringList filters = {u"Text Files (*.txt)"_s, u"All Files (*)"_s};
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.first());
    // QFileDialog::selectedFiles() adds the default suffix to a platform dialog's answer once
    // the dialog has closed. The portal's answer is final: the portal has asked before replacing
    // the very file it names, and inside a sandbox grants access to that file alone.
    if (!(*platformDialog && portalThemeNamed()))
        dialog->setDefaultSuffix(u"txt"_s);
    // Where the offered file's folder is gone, its name is offered in the folder shown.
    if (!offered.isEmpty())
        dialog->selectFile(QFileInfo(offered).absolutePath() == folder ? offered : QFileInfo(offered).fileName());
    dialog->setWindowModality(Qt::WindowModal);

    // The dialog goes with its run, and nothing of it stays on screen: the name completer of Qt's
    // widget dialog, were the dialog kept, would bring its list up again over the main window
    // once the folder it waited for had been read.
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return widgetDialog ? widgetDialog->chosenFile() : dialog->selectedFiles().value(0);
}
