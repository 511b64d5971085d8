// SPDX-License-Identifier: MIT
#include "startup.h"

#include "ui/version.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// The options Qt 6.4 takes out of the command line itself (QCoreApplication, QGuiApplication,
// QApplication and the xcb platform), each with one or two leading dashes. They are accepted
// so that they keep working; anything else is a mistake.
constexpr std::string_view QtFlags[] = {
    "reverse"sv, "widgetcount"sv, "testability"sv, "nograb"sv, "dograb"sv,
    // Obsolete, and still swallowed by Qt without effect.
    "qdebug"sv, "qdevel"sv,
};
constexpr std::string_view QtOptionsWithValue[] = {
    "platform"sv, "platformpluginpath"sv, "platformtheme"sv, "plugin"sv, "session"sv,
    "qwindowgeometry"sv, "qwindowtitle"sv, "qwindowicon"sv, "style"sv, "stylesheet"sv,
    "qmljsdebugger"sv,
    // Taken on X11 only; elsewhere Qt leaves them, and the program ignores them.
    "display"sv, "geometry"sv, "title"sv, "icon"sv, "name"sv, "visual"sv,
};
// Those that also take their value after "=".
constexpr std::string_view QtOptionsWithEquals[] = {"style"sv, "stylesheet"sv, "qmljsdebugger"sv};

constexpr const char *Usage = R"(Usage: frimp [OPTION]...
Compose a canned flame letter from a tick-box form: tick what fits, press
"Create..." and Frimp writes the letter to a plain text file you name.

Frimp opens its window and takes no arguments other than these options:
  -h, --help        print this help and exit
      --version     print the version and exit

Qt's own options, with one or two leading dashes:
  -platform NAME[:OPTIONS]   the window system plugin: xcb, wayland, ...
  -platformpluginpath PATH   -platformtheme NAME        -plugin NAME
  -qwindowgeometry GEOMETRY  -qwindowtitle TITLE        -qwindowicon FILE
  -style STYLE, -style=STYLE -stylesheet FILE, -stylesheet=FILE
  -reverse                   -session ID                -widgetcount
  -testability               -qmljsdebugger=ARGUMENTS
On X11 also:
  -display DISPLAY           -geometry GEOMETRY         -title TITLE
  -icon FILE                 -name NAME                 -visual ID
  -nograb                    -dograb

See frimp(1) for more.
)";

bool contains(std::span<const std::string_view> names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// An argument as it is shown in a complaint: quoted, on one line whatever it holds.
std::string quoted(std::string_view argument)
{
    std::string text = "'";
    for (const char c : argument)
        text += (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') ? '?' : c;
    return text + "'";
}

CommandLineAnswer mistake(std::string what)
{
    return {2, {}, "frimp: " + what + "; try 'frimp --help'\n"};
}

// Qt's messages while the application object is being constructed, and where they go after.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex heldLock;
std::vector<HeldMessage> held;
QtMessageHandler qtHandler = nullptr;

// Qt tells a missing file, function or category by a null pointer.
const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

void pass(const HeldMessage &message)
{
    const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function),
                                     orNull(message.category));
    if (qtHandler)
        qtHandler(message.type, context, message.text);
    else
        std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard lock(heldLock);
    if (type != QtFatalMsg) {
        held.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // The only fatal error while the application object is constructed is that no platform
    // plugin could be opened. Qt's explanation (plugins, reinstalling) does not help the user,
    // so it is dropped with the warnings and notes that led to it; debug output, which someone
    // turned on (QT_DEBUG_PLUGINS, QT_LOGGING_RULES), is kept.
    qInstallMessageHandler(qtHandler);
    for (const HeldMessage &message : held) {
        if (message.type == QtDebugMsg)
            pass(message);
    }
    std::fprintf(stderr, "%s\n", DisplayCheck::noDisplayMessage());
    std::fflush(stderr);
    // Qt is half set up; leave without running its destructors.
    std::_Exit(1);
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(std::span<const char *const> arguments)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help"sv || argument == "-h"sv)
            return CommandLineAnswer{0, Usage, {}};
        if (argument == "--version"sv)
            return CommandLineAnswer{0, "frimp " FRIMP_VERSION "\n", {}};
        if (argument == "--"sv) {
            if (i + 1 < arguments.size())
                return mistake("unexpected argument " + quoted(arguments[i + 1]));
            break;
        }
        if (argument.size() < 2 || argument.front() != '-')
            return mistake("unexpected argument " + quoted(argument));

        std::string_view name = argument.substr(argument.starts_with("--"sv) ? 2 : 1);
        if (contains(QtFlags, name))
            continue;
        if (contains(QtOptionsWithValue, name)) {
            if (++i == arguments.size())
                return mistake("option " + quoted(argument) + " needs a value");
            continue;
        }
        const std::size_t equals = name.find('=');
        if (equals != std::string_view::npos && contains(QtOptionsWithEquals, name.substr(0, equals)))
            continue;
        return mistake("unknown option " + quoted(argument));
    }
    return std::nullopt;
}

int printAnswer(const CommandLineAnswer &answer)
{
    if (!answer.standardOutput.empty()
        && (std::fputs(answer.standardOutput.c_str(), stdout) == EOF || std::fflush(stdout) == EOF)) {
        std::fprintf(stderr, "frimp: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    std::fputs(answer.standardError.c_str(), stderr);
    return answer.exitStatus;
}

DisplayCheck::DisplayCheck()
{
    const std::lock_guard lock(heldLock);
    qtHandler = qInstallMessageHandler(holdMessage);
}

DisplayCheck::~DisplayCheck()
{
    passed();
}

void DisplayCheck::passed()
{
    if (!m_watching)
        return;
    m_watching = false;

    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        qInstallMessageHandler(qtHandler);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages)
        pass(message);
}

const char *DisplayCheck::noDisplayMessage()
{
    return "frimp: cannot open a display: start Frimp from a desktop session, "
           "or set DISPLAY or WAYLAND_DISPLAY";
}
