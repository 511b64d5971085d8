// SPDX-License-Identifier: MIT
// The display check: where no platform can start, one line from what Qt said it tried, and exit
// status 1 instead of Qt's abort.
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

// The line printed where no platform could start ("frimp: ...", without its line end), from Qt's
// messages before it gave up and the text it gave up with. displayNamed: the environment or the
// command line names a display; waylandDisplay: WAYLAND_DISPLAY.
QString noPlatformLine(const QList<PlatformMessage> &messages, const QString &fatal, bool displayNamed,
                       const QString &waylandDisplay);

// Holds Qt's messages back from its making until passed(); should Qt give up on the platform
// meanwhile, prints the one line and exits with status 1.
class DisplayCheck
{
public:
    // Made just before the application object, with the command line it is given.
    DisplayCheck(int argc, char **argv);
    ~DisplayCheck();

    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    // The platform has started: Qt's message handling is restored, and what was held goes to it.
    void passed();

private:
    bool m_watching = true;
};
