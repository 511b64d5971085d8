// SPDX-License-Identifier: MIT
#include "startup.h"

#include "ui/version.h"

#include "flame/textfile.h"
#include "resources/images.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace std::string_view_literals;

namespace {

constexpr const char *Usage = R"(Usage: frimp [QT-OPTION]...
  or:  frimp --help | --version
Compose a canned flame letter from a tick-box form: tick what fits, press
"Create..." and Frimp writes the letter to a plain text file you name.

  -h, --help        print this help and exit
      --version     print the version and exit

Frimp takes no arguments of its own beyond these. It accepts Qt's standard
options, described in Qt's documentation under the constructors of
QGuiApplication and QApplication:
  https://doc.qt.io/qt-6/qguiapplication.html#QGuiApplication
  https://doc.qt.io/qt-6/qapplication.html#QApplication
Anything else is refused. See frimp(1) for more.
)";

CommandLineAnswer mistake(const QString &what)
{
    // Control characters shown as '?': the line stays one line.
    QString line = u"frimp: %1; try 'frimp --help'"_s.arg(what);
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return {2, {}, (line + u'\n').toLocal8Bit().toStdString()};
}

#ifndef _WIN32
// The write that raised the signal fails with EPIPE or EFBIG, which says it all.
void ignoreSignal(int)
{
}
#endif

// Roles that Qt's widgets do not tell of themselves: a section of the letter form groups its
// items under its heading's name, and holds that heading and its separator line; the about box's
// picture is a graphic. Told by class name, the widget's own or its parent's, both fixed before Qt
// first asks, as Qt keeps the interface it is given.
QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == u"FormSection")
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == u"TLrsBmp")
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (const QWidget *parent = widget->parentWidget(); parent && parent->inherits("FormSection")) {
        if (className == u"QLabel")
            return new QAccessibleWidget(widget, QAccessible::Heading);
        if (className == u"QFrame")
            return new QAccessibleWidget(widget, QAccessible::Separator);
    }
    return nullptr;
}

} // namespace

void prepareProcess()
{
#ifndef _WIN32
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // Left open for child processes too, as a shell leaves the streams.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != stream) {
            ::dup2(opened, stream);
            ::close(opened);
        }
    }
    // A handler, not SIG_IGN: a program started from this one would inherit an ignored signal,
    // where a handler goes back to the default at its start. SA_RESTART: a call that the signal
    // interrupts goes on as if it had not come.
    struct sigaction action = {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGPIPE, SIGXFSZ})
        ::sigaction(signal, &action, nullptr);
#endif
    flame::programHandlesWriteSignals();
}

std::optional<CommandLineAnswer> answerBeforeApplication(std::span<const char *const> arguments)
{
    bool displayNamed = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help"sv || argument == "-h"sv)
            return CommandLineAnswer{0, Usage, {}};
        if (argument == "--version"sv)
            return CommandLineAnswer{0, "frimp " FRIMP_VERSION "\n", {}};
        if (argument == "--"sv)
            break;
        // Qt's options, with one dash or two, that name a platform or an X display.
        for (const std::string_view option : {"-platform"sv, "-display"sv})
            displayNamed = displayNamed || argument == option || argument.substr(1) == option;
    }
#ifndef _WIN32
    // Qt would give up with an abort and advice to reinstall.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        displayNamed = displayNamed || !qEnvironmentVariableIsEmpty(variable);
    if (!displayNamed) {
        return CommandLineAnswer{1, {},
                                 "frimp: cannot open a display: start Frimp from a desktop session, "
                                 "or set DISPLAY or WAYLAND_DISPLAY\n"};
    }
#endif
    return std::nullopt;
}

std::optional<CommandLineAnswer> refuseLeftOver(const QStringList &arguments)
{
    bool options = true;
    for (const QString &argument : arguments.mid(1)) {
        if (options && argument == u"--") {
            options = false;
            continue;
        }
        if (options && argument.size() > 1 && argument.startsWith(u'-'))
            return mistake(u"unknown option '%1'"_s.arg(argument));
        return mistake(u"unexpected argument '%1'"_s.arg(argument));
    }
    return std::nullopt;
}

int printAnswer(const CommandLineAnswer &answer)
{
#ifdef _WIN32
    // Started from the Start menu or a console window, a program of the Windows subsystem has no
    // console and no output to print to, unless its output was taken (into a file, a pipe): it
    // shows its answer in a message box, as Qt's own command-line parser does.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoW(&startup);
    if (!::GetConsoleWindow() && !(startup.dwFlags & STARTF_USESTDHANDLES)) {
        const std::string &text = answer.standardOutput.empty() ? answer.standardError : answer.standardOutput;
        ::MessageBoxW(nullptr, QString::fromLocal8Bit(text).toStdWString().c_str(), L"Frimp v1.0",
                      MB_OK | (answer.exitStatus == 0 ? MB_ICONINFORMATION : MB_ICONERROR));
        return answer.exitStatus;
    }
#endif
    if (!answer.standardOutput.empty()
        && (std::fputs(answer.standardOutput.c_str(), stdout) == EOF || std::fflush(stdout) == EOF)) {
        std::fprintf(stderr, "frimp: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    std::fputs(answer.standardError.c_str(), stderr);
    return answer.exitStatus;
}

void prepareApplication()
{
    QApplication::setApplicationName(u"Frimp"_s);
    QApplication::setApplicationVersion(QStringLiteral(FRIMP_VERSION));
    // The application title: the task bar's, and every error box's caption.
    QApplication::setApplicationDisplayName(u"Frimp v1.0"_s);
    // Desktops match windows to the desktop entry by it: Wayland's app id, X11's WM_CLASS.
    QApplication::setDesktopFileName(u"org.frimp.Frimp"_s);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(resources::icon())));
    QAccessible::installFactory(accessibleInterface);

    auto *translator = new QTranslator(QApplication::instance());
    if (translator->load(QLocale(), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
    // After the translation, which turns the direction with a right-to-left language, as -reverse
    // does: Qt lays out every text in the application's direction, and the English captions of a
    // left-to-right form would read ":Other" and "...Create".
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}
