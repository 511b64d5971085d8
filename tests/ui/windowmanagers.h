// SPDX-License-Identifier: MIT
// The window managers that windows are tried under, each started on the test's X server as a
// user's desktop has it, with the strip a panel keeps free: openbox by its margins, icewm by its
// own taskbar, metacity beside a dock along the top that the test maps (as GNOME Flashback's
// panel), xfwm4 alone. Headless and with nothing of the user's own: a fresh home for each start,
// and the private D-Bus session bus that the test runs on (xfwm4 reads its settings from xfconfd,
// which the bus starts).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class XServer;

class WindowManager
{
public:
    explicit WindowManager(XServer &server);
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    static QStringList names();

    // Starts the named window manager and waits until it frames windows and keeps its panel's
    // strip free; false, with a warning, if it does not.
    [[nodiscard]] bool start(const QString &name);
    // Stops it, waits until it has gone, and leaves the server as it was before, without the docks
    // the test has mapped.
    [[nodiscard]] bool stop();

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    QString name() const { return m_name; }

private:
    XServer &m_server;
    QString m_name;
    QProcess m_process;
    std::unique_ptr<QTemporaryDir> m_home;
};
