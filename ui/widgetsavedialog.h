// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QFileDialog>
#include <QString>

class QItemSelectionModel;
class QLineEdit;
class QShowEvent;

// Qt's own widget dialog for saving one file, for where the platform offers no dialog of its
// own, mended where Qt reads what the user named otherwise than a desktop's dialog does: the file
// written is exactly the one named, typed or picked, relative to the folder shown; a folder's
// name opens the folder; and listing a folder never waits on reading a file's contents.
class WidgetSaveDialog : public QFileDialog
{
    Q_OBJECT

public:
    // Shows directory; the rest is set as on any QFileDialog.
    WidgetSaveDialog(QWidget *parent, const QString &caption, const QString &directory);

    // The full path of the file the user confirmed: exactly the name typed (with the default
    // suffix where it has no extension), the file picked from the list, or the file offered.
    QString chosenFile() const;

protected:
    void accept() override;
    void showEvent(QShowEvent *event) override;

private:
    QString pickedFile() const;
    QString typedFile(const QString &name) const;

    QLineEdit *m_nameEdit = nullptr;
    QItemSelectionModel *m_selection = nullptr;

    // The name the dialog opened with, and the folder it showed it in.
    QString m_offeredName;
    QDir m_offeredFolder;

    QString m_chosenFile;
};
