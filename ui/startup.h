// SPDX-License-Identifier: MIT
// What the program does before its application object exists: it answers --help, --version
// and mistakes on its command line, and says so plainly when no display can be opened.
#pragma once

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

// Reads the command line, program name first. Nothing when the program should start: there are
// no arguments, or only options that Qt takes itself; otherwise the help, the version, or a
// one-line complaint with exit status 2.
std::optional<CommandLineAnswer> answerCommandLine(std::span<const char *const> arguments);

// Prints an answer and returns its exit status, or 1 if standard output cannot be written.
int printAnswer(const CommandLineAnswer &answer);

// Watches the application object's construction. While it lives, Qt's messages are held back;
// if Qt gives up because no display can be opened, the program prints one line saying so and
// exits with status 1 instead of aborting. Once construction has succeeded, passed() lets the
// held messages through.
class DisplayCheck
{
public:
    DisplayCheck();
    ~DisplayCheck();

    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    // The display is open: restores Qt's message handling and prints what was held back.
    void passed();

    // The line printed where no display can be opened.
    static const char *noDisplayMessage();

private:
    bool m_watching = true;
};
