// SPDX-License-Identifier: MIT
// The program's start-up before its windows: the process made safe to write from, the command
// line answered or refused, and what every window shares (the application's names, icon,
// language and direction, and the roles screen readers are told).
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

// First thing: a closed standard stream is opened on /dev/null, so that no file the program
// opens takes its place; SIGPIPE and SIGXFSZ never end the program, the write that raised them
// failing instead.
void prepareProcess();

// Reads the command line, program name first, before the application exists: the help for -h
// or --help, the version for --version, whichever comes first before a "--"; else, where nothing
// names a display or a platform, the one line that says so. Nothing otherwise: every other
// argument is Qt's to take.
std::optional<CommandLineAnswer> answerBeforeApplication(std::span<const char *const> arguments);

// Reads what Qt left of the command line (QCoreApplication::arguments()). The program takes no
// arguments of its own: the first one left is refused in one line, with exit status 2.
std::optional<CommandLineAnswer> refuseLeftOver(const QStringList &arguments);

// Prints an answer and returns its exit status, or 1 if standard output cannot be written.
int printAnswer(const CommandLineAnswer &answer);

// Once the application exists: its names, its icon, Qt's own words in the user's language, and
// the program's windows left to right, as their texts are English.
void prepareApplication();
