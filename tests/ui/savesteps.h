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

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Steps that answer the save dialog of "Create...", and what it showed.

// A turn with Qt's file dialog among the suites that run side by side. On Windows the dialog
// keeps its settings in the registry, which every program of the user shares, and the program
// puts them back as they were once its dialog has gone: one suite's dialog would otherwise meet
// what another's left before it was put back. Elsewhere the program keeps them nowhere.
class DialogTurn
{
public:
    DialogTurn()
    {
#ifdef Q_OS_WIN
        m_mutex = ::CreateMutexW(nullptr, FALSE, L"Local\\FrimpTestsFileDialog");
        if (m_mutex) {
            // Another suite's dialog, answered by its steps, is gone well within this.
            const DWORD waited = ::WaitForSingleObject(m_mutex, 15000);
            m_taken = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        }
#endif
    }

    ~DialogTurn()
    {
#ifdef Q_OS_WIN
        if (m_taken)
            ::ReleaseMutex(m_mutex);
        if (m_mutex)
            ::CloseHandle(m_mutex);
#endif
    }

    DialogTurn(const DialogTurn &) = delete;
    DialogTurn &operator=(const DialogTurn &) = delete;

    // Whether the turn came.
    bool taken() const { return m_taken; }

private:
#ifdef Q_OS_WIN
    HANDLE m_mutex = nullptr;
    bool m_taken = false;
#else
    bool m_taken = true;
#endif
};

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
    const DialogTurn turn;
    if (!turn.taken()) {
        qWarning("the file dialog's turn did not come");
        return false;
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
