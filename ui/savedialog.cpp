// SPDX-License-Identifier: MIT
#include "savedialog.h"

#include "savefolder.h"
#include "widgetsavedialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <optional>

namespace {

// Whether Qt was told to use the desktop portal's platform theme, under any name its plugin
// answers to, and so shows the portal's file dialog for its platform dialog. Qt has no public
// way to ask which theme it uses; this reads the setting Qt reads.
bool portalThemeNamed()
{
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME").section(u':', 0, 0);
    const QStringList names = {QStringLiteral("xdgdesktopportal"), QStringLiteral("flatpak"),
                               QStringLiteral("snap")};
    return names.contains(theme, Qt::CaseInsensitive);
}

} // namespace

QString askSaveFileName(QWidget *parent, const QString &offered)
{
    // The program keeps no settings, yet Qt's file dialog reads its last folder, history and view
    // from the settings of the user (and of the system) as it is made, and writes them back as
    // it goes. Settings kept inside /dev/null, which is no folder, can be neither read nor
    // written, by root neither; nothing else in the program uses them.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null"));

    const QString caption = QStringLiteral("Save As");
    const QString folder = saveDialogFolder(offered);

    // Qt shows a plain QFileDialog as the platform's own dialog where the platform has one, and
    // then makes none of its own widgets: its layout() is null. Where it made them, the mended
    // widget dialog is made instead; Qt never shows a subclass as the platform's dialog. Which
    // it is, the first dialog tells: the platform stays the same while the program runs.
    static std::optional<bool> platformDialog;
    std::unique_ptr<QFileDialog> dialog;
    if (platformDialog.value_or(true)) {
        dialog = std::make_unique<QFileDialog>(parent, caption, folder);
        platformDialog = dialog->layout() == nullptr;
    }
    WidgetSaveDialog *widgetDialog = nullptr;
    if (!*platformDialog) {
        dialog.reset(); // Qt's widgets as they are go first
        auto mended = std::make_unique<WidgetSaveDialog>(parent, caption, folder);
        widgetDialog = mended.get();
        dialog = std::move(mended);
    }

    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QStringList filters = {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")};
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.first());
    // QFileDialog::selectedFiles() adds the default suffix to a platform dialog's answer once
    // the dialog has closed. The portal's answer is final: the portal has asked before replacing
    // the very file it names, and inside a sandbox grants access to that file alone.
    if (!(*platformDialog && portalThemeNamed()))
        dialog->setDefaultSuffix(QStringLiteral("txt"));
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
