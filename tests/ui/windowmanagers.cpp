// SPDX-License-Identifier: MIT
#include "windowmanagers.h"

#include "xserverview.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs a window manager from a built-in table as a child process on the test's X server. Starting
// looks the name up, writes the entry's files into a temporary home, launches the program with its
// environment pointing there, then asks the server in turn whether a manager has announced itself,
// frames a probe window and, where the entry expects it, keeps a strip free. Stopping takes away
// the docks, the process, the root window's leftovers and the home. The server is held by
// reference, so it must outlive the manager object.
struct ConfigFile
{
    const char *name; // in the manager's home
    const char *text; // where it names the home, %1
};

struct Recipe
{
    const char *name;
    QStringList arguments; // %1 stands for the home
    QList<ConfigFile> files;
    int topPanel = 0;         // the height of the dock the test maps along the top, in device pixels
    bool keepsStrip = false;  // its own set-up keeps a strip free
};

// A strip along the bottom kept free for a panel, and an empty root menu (Debian's is made by a
// package that the test does not need); everything else as openbox has it by default.
const char *OpenboxConfig = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                            "  <margins><top>0</top><bottom>40</bottom><left>0</left><right>0</right></margins>\n"
                            "  <menu><file>%1/menu.xml</file></menu>\n"
                            "</openbox_config>\n";
const char *OpenboxMenu = "<openbox_menu xmlns=\"http://openbox.org/3.4/menu\"></openbox_menu>\n";

// Each name is both the key for the lookup and the program that start() runs. A topPanel above 0
// or keepsStrip makes start() wait for a reduced work area; xfwm4 has neither, so that wait is
// skipped for it.
const Recipe Recipes[] = {
    {"openbox",
     {u"--sm-disable"_s, u"--config-file"_s, u"%1/rc.xml"_s},
     {{"rc.xml", OpenboxConfig}, {"menu.xml", OpenboxMenu}},
     0,
     true},
    {"icewm", {}, {}, 0, true},
    {"xfwm4", {u"--sm-client-disable"_s}, {}, 0, false},
    {"metacity", {u"--sm-disable"_s}, {}, 28, false},
};

const Recipe *recipe(const QString &name)
{
    for (const Recipe &recipe : Recipes) {
        if (name == QLatin1StringView(recipe.name))
            return &recipe;
    }
    return nullptr;
}

} // namespace

WindowManager::WindowManager(XServer &server)
    : m_server(server)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

WindowManager::~WindowManager()
{
    // Members are destroyed in reverse order, the home before the process, so a manager still
    // running has to be stopped here, before its files go.
    if (isRunning())
        (void)stop();
}

QStringList WindowManager::names()
{
    QStringList names;
    for (const Recipe &recipe : Recipes)
        names << QString::fromLatin1(recipe.name);
    return names;
}

bool WindowManager::start(const QString &name)
{
    const Recipe *how = recipe(name);
    if (!how) {
        qWarning("no window manager %s", qPrintable(name));
        return false;
    }
    m_name = name;
    m_home = std::make_unique<QTemporaryDir>();
    if (!m_home->isValid())
        return false;
    const QString home = m_home->path();
    for (const ConfigFile &config : how->files) {
        QFile file(m_home->filePath(QString::fromLatin1(config.name)));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QString::fromLatin1(config.text).replace(u"%1"_s, home).toUtf8()) < 0)
            return false;
    }
    QStringList arguments;
    for (const QString &argument : how->arguments)
        arguments << QString(argument).replace(u"%1"_s, home);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    m_process.setProcessEnvironment(environment);
    m_process.start(name, arguments);
    if (!m_process.waitForStarted(10000)) {
        qWarning("%s did not start: %s", qPrintable(name), qPrintable(m_process.errorString()));
        return false;
    }
    // Two waits of up to 20 seconds each, one after the other. A false from here on leaves the
    // process running until stop() or the destructor ends it.
    if (!QTest::qWaitFor([this] { return m_server.hasWindowManager(); }, 20000) || !m_server.framesWindows(20000)) {
        qWarning("%s did not take over the screen", qPrintable(name));
        return false;
    }
    if (how->topPanel)
        m_server.showTopPanel(how->topPanel);
    const bool panelled = how->topPanel || how->keepsStrip;
    // workArea() gives the whole screen while no area is published, so this waits for the manager
    // to publish one as well as to reduce it.
    if (panelled && !QTest::qWaitFor([this] { return m_server.workArea() != m_server.screen(); }, 20000)) {
        qWarning("%s keeps no strip of the screen free", qPrintable(name));
        return false;
    }
    return true;
}

bool WindowManager::stop()
{
    m_server.removePanels();
    if (isRunning()) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // This has to come before forgetWindowManager(), which may delete the very property that
    // hasWindowManager() reads and would make the answer true whatever the manager did.
    const bool gone = QTest::qWaitFor([this] { return !m_server.hasWindowManager(); }, 10000);
    m_server.forgetWindowManager();
    m_home.reset();
    return gone;
}
