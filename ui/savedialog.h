// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QString>

class QCompleter;
class QHideEvent;
class QItemSelectionModel;
class QLineEdit;
class QShowEvent;

// Qt's own file dialog for saving one file, made to keep to what the user named: a name with
// quotes is one name, not a list; a folder's name opens that folder; the file offered is that
// file. Every run opens as the first one did, so that a cancelled run leaves nothing behind, and
// nothing of it stays on screen once it has closed.
class SaveDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit SaveDialog(QWidget *parent = nullptr);

    // Runs the dialog modally, opened as at its first run and offering fileName (a full path; an
    // empty name field when empty). True when the user confirmed a file: see chosenFile().
    bool askFileName(const QString &fileName);

    // The full path of the file the user confirmed last: exactly the name typed (with the
    // default suffix when it has no extension), the file picked from the list, or the file
    // offered.
    QString chosenFile() const;

protected:
    void accept() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString pickedFile() const;
    QString typedFile(const QString &name) const;

    QLineEdit *m_nameEdit = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QPointer<QCompleter> m_completer;

    // How the dialog looked when it first opened.
    bool m_firstSeen = false;
    QString m_firstDirectory;
    QString m_firstNameFilter;
    QDir::Filters m_firstFilter;
    QByteArray m_firstState;

    QString m_offeredFile;
    QString m_chosenFile; // where Qt's own reading of the name is not followed
};
