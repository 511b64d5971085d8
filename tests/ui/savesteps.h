// SPDX-License-Identifier: MIT
#pragma once

#include "modalscript.h"

#include <QByteArray>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>

// Steps that answer the save dialog of "Create...", and what it showed.

// The lines of a letter file, without their CR LF.
inline QList<QByteArray> letterLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// What the save dialog offered when it came up.
struct SaveDialogSeen
{
    QString className;
    QString objectName;
    QString title;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString defaultSuffix;
    bool confirmsOverwrite = true;
    QString typedName;
    QStringList selectedFiles;
    QString directory;
    QStringList history;
    QFileDialog::ViewMode viewMode = QFileDialog::Detail;
    QList<QUrl> sidebarUrls;
};

inline void noteDialog(QWidget *modal, SaveDialogSeen *seen)
{
    if (!seen)
        return;
    seen->className = QString::fromLatin1(modal->metaObject()->className());
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (!dialog)
        return;
    seen->objectName = dialog->objectName();
    seen->title = dialog->windowTitle();
    seen->modality = dialog->windowModality();
    seen->parent = dialog->parentWidget();
    seen->acceptMode = dialog->acceptMode();
    seen->nameFilters = dialog->nameFilters();
    seen->selectedNameFilter = dialog->selectedNameFilter();
    seen->defaultSuffix = dialog->defaultSuffix();
    seen->confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        seen->typedName = edit->text();
    seen->selectedFiles = dialog->selectedFiles();
    seen->directory = dialog->directory().absolutePath();
    seen->history = dialog->history();
    seen->viewMode = dialog->viewMode();
    seen->sidebarUrls = dialog->sidebarUrls();
}

// A step that types a name into the save dialog's name field, as a user would, and confirms it
// with Return; an empty name confirms what the dialog offers. The dialog must close.
inline ModalScript::Step saveAs(const QString &name, SaveDialogSeen *seen = nullptr)
{
    return [name, seen](QWidget *modal) {
        noteDialog(modal, seen);
        // As the user finds it: the dialog active, the cursor in its name field.
        auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QVERIFY(QTest::qWaitForWindowActive(modal));
        QTRY_VERIFY(edit->hasFocus());
        if (!name.isEmpty()) {
            edit->selectAll();
            QTest::keyClicks(edit, name);
        }
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY2(!modal->isVisible(), "the save dialog stayed open");
    };
}

// A step that cancels the save dialog with its Cancel button.
inline ModalScript::Step cancelSave(SaveDialogSeen *seen = nullptr)
{
    return [seen](QWidget *modal) {
        noteDialog(modal, seen);
        if (auto *buttons = modal->findChild<QDialogButtonBox *>())
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    };
}

// Clicks "Create..." of a main window and lets the script answer the dialogs that come up;
// false when one of them did not come up, or an unexpected one did.
[[nodiscard]] inline bool pressCreate(QWidget *window, QList<ModalScript::Step> steps)
{
    auto *button = window->findChild<QPushButton *>(QStringLiteral("Button1"));
    if (!button) {
        qWarning("no Button1");
        return false;
    }
    // A step that fails midway leaves its dialog open, and the click would never return.
    for (ModalScript::Step &step : steps) {
        step = [step](QWidget *modal) {
            step(modal);
            if (QTest::currentTestFailed() && modal->isVisible()) {
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
            }
        };
    }
    ModalScript script(std::move(steps));
    QTest::mouseClick(button, Qt::LeftButton);
    const bool finished = script.finish();
    if (!finished)
        qWarning("only %lld dialog(s) came up", qlonglong(script.stepsRun()));
    if (!script.unexpected().isEmpty())
        qWarning("unexpected: %s", qPrintable(script.unexpected().join(u", ")));
    return finished && script.unexpected().isEmpty();
}
