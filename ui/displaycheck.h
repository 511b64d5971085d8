// SPDX-License-Identifier: MIT
// Where no platform can start: one line from what Qt said it tried, and exit status 1, instead of
// Qt's abort and its advice to reinstall.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// A message Qt gave while the application object was being made.
struct PlatformMessage
{
    QtMsgType type;
    QByteArray category; // null where Qt gave none
    QString text;
};

// The line ("frimp: ...", without its line end) from Qt's messages before it gave up and the text
// it gave up with. displayNamed: the environment or the command line names a display.
QString noPlatformLine(const QList<PlatformMessage> &messages, const QString &fatal, bool displayNamed,
                       const QString &waylandDisplay);

// Holds Qt's messages from its making until passed(), or prints the one line and exits should Qt
// give up on the platform meanwhile.
class DisplayCheck
{
public:
    // Made just before the application object, with the command line it is given.
    DisplayCheck(int argc, char **argv);
    ~DisplayCheck();

    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    // Passes what was held on to Qt's message handling, which takes over again.
    void passed();

private:
    bool m_watching = true;
};
