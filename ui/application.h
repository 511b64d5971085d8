// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QString>

#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

// The program's application object: its title, the forms it owns, and the one place where
// errors escaping an event handler are shown to the user.
class Application : public QApplication
{
    Q_OBJECT

public:
    // Sets the title, the window icon and the forms' font with its substitutes, and puts Qt's own
    // words into the user's language; takes no arguments of its own.
    Application(int &argc, char **argv);
    ~Application() override;

    // The title of the program: task bar, error boxes.
    static QString title();

    // The forms' font: "MS Sans Serif", 11 pixels high (8 points at 96 dpi); where it is not
    // installed, the first of its substitutes that is.
    static QFont formFont();

    // Families tried, in order, where "MS Sans Serif" is not installed.
    static QStringList formFontSubstitutes();

    // The families a font asks for, in order: the first of a family and its substitutes that is
    // among the installed ones (as QFontDatabase::families() names them), then the substitutes
    // after it. Just the family where none of them is installed.
    static QStringList installedFamilies(const QString &family, const QStringList &substitutes,
                                         const QStringList &installed);

    // A text of the letter's vocabulary (8-bit, the system's encoding) as shown on a form.
    static QString catalogueText(std::string_view text);

    // Reads one of the program's own pictures, whose format is known, with Qt's built-in reader
    // for it; a null image if it cannot be read.
    static QImage readPicture(const QString &path, const char *format);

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
