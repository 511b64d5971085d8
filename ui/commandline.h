// SPDX-License-Identifier: MIT
// The program's command line: --help and --version, answered before the application object
// exists, and, once Qt has taken its own options out, the refusal of whatever it left.
#pragma once

#include <QStringList>

#include <optional>
#include <span>
#include <string>

// The program's answer to a command line that does not start it.
struct CommandLineAnswer
{
    int exitStatus = 0;
    std::string standardOutput;
    std::string standardError;
};

// Reads the command line, program name first, before the application object exists: the help
// for -h or --help, the version for --version, whichever comes first before a "--". Nothing
// otherwise: every other argument is left to Qt, which takes the options it knows.
std::optional<CommandLineAnswer> answerBeforeApplication(std::span<const char *const> arguments);

// Reads what Qt left of the command line (QCoreApplication::arguments(), program name first).
// The program takes no arguments of its own: anything left is refused in one line, with exit
// status 2. Nothing when nothing is left.
std::optional<CommandLineAnswer> refuseLeftOver(const QStringList &arguments);

// Prints an answer and returns its exit status, or 1 if standard output cannot be written.
int printAnswer(const CommandLineAnswer &answer);

// An argument or name the user gave, as a one-line message shows it: in single quotes, with
// control characters shown as '?'.
QString quotedName(const QString &name);
