// SPDX-License-Identifier: MIT
// The display check: Qt's messages held back while the application object is made and, where no
// platform can start, one line that says what Qt tried, and exit status 1 instead of Qt's abort.
#pragma once

#include <QString>
#include <QStringList>

// What Qt was asked to start its platform on, as the command line and the environment say.
struct PlatformRequest
{
    // The platforms named, separated by ';', each with ":arguments" if any: -platform, else
    // QT_QPA_PLATFORM. Where neither names them, Qt chooses for the session.
    QString platforms;
    QString platformsFrom; // "-platform" or "QT_QPA_PLATFORM"; empty where Qt chooses
    QString xDisplay; // the X display: -display, else DISPLAY
    QString xDisplayFrom; // "-display" or "DISPLAY"
    QString waylandDisplay; // WAYLAND_DISPLAY
};

// The line printed where no platform could start ("frimp: ...", without its line end), given
// what was asked and the platforms Qt has plugins for.
QString noPlatformMessage(const PlatformRequest &request, const QStringList &platformPlugins);

// The platforms Qt has plugins for (their keys, sorted), in the platform plugin folders under
// QCoreApplication::libraryPaths() and in the given folder (-platformpluginpath or
// QT_QPA_PLATFORM_PLUGIN_PATH), if any. Reads the plugins' metadata; loads none.
QStringList platformPlugins(const QString &pluginFolder);

// Watches the application object's construction. While it lives, Qt's messages are held back;
// if Qt gives up because no platform can start, the program prints one line saying what was
// tried and exits with status 1. Once construction has succeeded, passed() lets the held messages
// through.
class DisplayCheck
{
public:
    // Made before the application object, with the command line it is given: Qt takes the
    // options that name the platform and the display out of it as it starts.
    DisplayCheck(int argc, char **argv);
    ~DisplayCheck();

    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    // The platform has started: restores Qt's message handling and prints what was held back.
    void passed();

private:
    bool m_watching = true;
};
