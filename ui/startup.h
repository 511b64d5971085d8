// SPDX-License-Identifier: MIT
// What the program does before its application object exists: it answers --help, --version
// and mistakes on its command line, says so plainly when no display can be opened, and starts
// reading the system's font configuration.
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

// Starts reading the system's font configuration on a thread of its own: a few milliseconds of
// work that would otherwise come on top when the first text is measured, done while the
// application object is made. Called before the application object exists, and before any
// other thread.
void startReadingFontConfiguration();

// Moves a variable, where it is set, to the end of the environment, value unchanged: taking it
// out later then moves no other entry. Called while the program has one thread.
void moveToEndOfEnvironment(const char *name);

// Waits until the font configuration started above has been read; at once where none was
// started. Called before the first text is measured, so that Qt does not read it a second time.
void waitForFontConfiguration();
