// SPDX-License-Identifier: MIT
#include "commandline.h"

#include "ui/version.h"

#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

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

// Exit status 2 with standard output left empty, so printAnswer() writes only to standard error.
CommandLineAnswer mistake(const QString &what)
{
    // arg() is called once, so a "%1" in what the user typed is shown as it stands.
    const QString line = u"frimp: %1; try 'frimp --help'\n"_s.arg(what);
    return {2, {}, line.toLocal8Bit().toStdString()};
}

// The argument in which the parser found an unknown option: the parser names the option without
// its dashes or value, and the user is shown what they typed.
QString optionArgument(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments.mid(1)) {
        if (argument == u"--")
            break;
        // An empty argument or a lone "-" counts as positional for the parser, so neither can be
        // the unknown option.
        if (argument.size() < 2 || !argument.startsWith(u'-'))
            continue;
        // For "--frob=3" this leaves "frob=3", then "frob" once the value is cut; on a match the
        // whole "--frob=3" is returned.
        QStringView option = QStringView(argument).sliced(argument.startsWith(u"--") ? 2 : 1);
        if (const qsizetype equals = option.indexOf(u'='); equals >= 0)
            option.truncate(equals);
        if (option == name)
            return argument;
    }
    return u"--"_s + name;
}

} // namespace

std::optional<CommandLineAnswer> answerBeforeApplication(std::span<const char *const> arguments)
{
    // Only whole words match, so "--help=x" is left to Qt. Starting at 1 skips the program name,
    // and an empty span simply ends the loop.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help"sv || argument == "-h"sv)
            return CommandLineAnswer{0, Usage, {}};
        if (argument == "--version"sv)
            return CommandLineAnswer{0, "frimp " FRIMP_VERSION "\n", {}};
        if (argument == "--"sv)
            break;
    }
    return std::nullopt;
}

std::optional<CommandLineAnswer> refuseLeftOver(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Options are words after one dash or two, as Qt's own are: "-frob" is one option, not four.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // It knows no option, so every option it reads is unknown: its only errors.
    if (!parser.parse(arguments)) {
        // Options are checked before positional arguments: "frimp letter --frob" is refused for
        // '--frob', not for 'letter'.
        const QString option = optionArgument(arguments, parser.unknownOptionNames().value(0));
        return mistake(u"unknown option "_s + quotedName(option));
    }
    // What follows a "--" is positional even with dashes: "frimp -- --help" is refused for
    // '--help', while "frimp --" alone passes.
    if (const QStringList positional = parser.positionalArguments(); !positional.isEmpty())
        return mistake(u"unexpected argument "_s + quotedName(positional.constFirst()));
    return std::nullopt;
}

// Replacing control characters keeps a message on one line: a name of "a", a line feed and "b"
// becomes 'a?b'. Quotes inside the name are not escaped.
QString quotedName(const QString &name)
{
    QString text(u'\'');
    for (const QChar c : name)
        text += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QChar(u'?') : c;
    return text + u'\'';
}

int printAnswer(const CommandLineAnswer &answer)
{
    // The flush makes a failed write show here, while the exit status can still tell of it;
    // buffered output might otherwise fail only at exit.
    if (!answer.standardOutput.empty()
        && (std::fputs(answer.standardOutput.c_str(), stdout) == EOF || std::fflush(stdout) == EOF)) {
        std::fprintf(stderr, "frimp: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    std::fputs(answer.standardError.c_str(), stderr);
    return answer.exitStatus;
}
