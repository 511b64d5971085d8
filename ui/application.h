// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

// The program's application object: its title, the forms it owns, and the one place where
// errors escaping an event handler are shown to the user. What every window shares (names, font,
// style, language) is set by applyApplicationDefaults().
class Application : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;
    ~Application() override;

    // The title of the program: task bar, error boxes.
    static QString title();

    // Creates a form that lives as long as the application; the first one is the main window.
    // A form given a parent, an earlier form, is a secondary window of it: the window system keeps
    // it with its parent. Forms go last created first, so such a form goes before its parent.
    template<class Form>
    Form *createForm(QWidget *parent = nullptr)
    {
        auto form = std::make_unique<Form>(parent);
        Form *created = form.get();
        adoptForm(std::move(form));
        return created;
    }

    // The first form created, or nullptr.
    QWidget *mainForm() const;

    // Shows the main form and runs the event loop until it is closed; returns the exit code.
    int run();

    // Runs a handler's work. An exception escaping it stops here, so it never unwinds through
    // Qt's frames, and is shown in the error box once the work's stack has unwound.
    template<class Work>
    static void guard(Work &&work) noexcept
    {
        std::exception_ptr error;
        try {
            std::forward<Work>(work)();
            return;
        } catch (...) {
            error = std::current_exception();
        }
        showException(error);
    }

    // Shows the standard error box for an exception: its message followed by ".", modal; for
    // std::bad_alloc, "Out of memory.".
    static void showException(const std::exception_ptr &error) noexcept;

protected:
    // Last-resort net for exceptions thrown by event handlers that bypass guard(). Out of memory
    // there ends the program at once, with one line on standard error.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    static QString errorText(const std::exception_ptr &error);
    void adoptForm(std::unique_ptr<QWidget> form);

    std::vector<std::unique_ptr<QWidget>> m_forms;
};
