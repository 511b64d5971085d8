// SPDX-License-Identifier: MIT
// The display check: Qt's messages held while the application object is made, and the one line
// that replaces Qt's abort where no platform can start.
#include "displaycheck.h"

#include "commandline.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageLogContext>
#include <QPluginLoader>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::string_view_literals;

namespace {

// Qt's messages while the application object is being constructed, and where they go after.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// Qt may start threads of its own while the application object is made (D-Bus, for one); their
// messages are held too.
std::mutex heldLock;
std::vector<HeldMessage> held;
QtMessageHandler qtHandler = nullptr;

// The values of the options that name the platform, where to find its plugin, and the X display,
// as the command line gave them before Qt took them out of it; null where not given. Qt's own
// documented options, read only to say what was tried should no platform start.
const char *platformArgument = nullptr;
const char *pluginFolderArgument = nullptr;
const char *displayArgument = nullptr;

// What Qt was asked, read once it has given up.
PlatformRequest readRequest()
{
    PlatformRequest request;
    if (platformArgument) {
        request.platforms = QString::fromLocal8Bit(platformArgument);
        request.platformsFrom = u"-platform"_s;
    } else if (QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM"); !platforms.isEmpty()) {
        request.platforms = platforms;
        request.platformsFrom = u"QT_QPA_PLATFORM"_s;
    }
    if (displayArgument) {
        request.xDisplay = QString::fromLocal8Bit(displayArgument);
        request.xDisplayFrom = u"-display"_s;
    } else {
        request.xDisplay = qEnvironmentVariable("DISPLAY");
        request.xDisplayFrom = u"DISPLAY"_s;
    }
    request.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    return request;
}

// Qt tells a missing file, function or category by a null pointer.
const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

void pass(const HeldMessage &message)
{
    const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function),
                                     orNull(message.category));
    if (qtHandler)
        qtHandler(message.type, context, message.text);
    else
        std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard lock(heldLock);
    if (type != QtFatalMsg) {
        held.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // The only fatal error while the application object is constructed is that no platform
    // plugin could start. Qt's explanation (plugins, reinstalling) does not help the user, so it
    // is dropped with the warnings and notes that led to it; debug output, which someone turned
    // on (QT_DEBUG_PLUGINS, QT_LOGGING_RULES), is kept.
    qInstallMessageHandler(qtHandler);
    for (const HeldMessage &message : held) {
        if (message.type == QtDebugMsg)
            pass(message);
    }
    const QString pluginFolder = pluginFolderArgument
        ? QString::fromLocal8Bit(pluginFolderArgument)
        : qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    const QString message = noPlatformMessage(readRequest(), platformPlugins(pluginFolder));
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    // Qt is half set up; leave without running its destructors.
    std::_Exit(1);
}

} // namespace

QString noPlatformMessage(const PlatformRequest &request, const QStringList &platformPlugins)
{
    const bool named = !request.platformsFrom.isEmpty();
    QStringList tried;
    if (named) {
        // As Qt reads them: empty names skipped, arguments after ':' dropped, in any case.
        for (const QString &entry : request.platforms.split(u';', Qt::SkipEmptyParts)) {
            if (const QString name = entry.split(u':', Qt::SkipEmptyParts).value(0); !name.isEmpty())
                tried << name.toLower();
        }
        if (tried.isEmpty())
            return u"frimp: %1 names no platform"_s.arg(request.platformsFrom);
    } else {
        // Qt chooses for the session: the Wayland display where one is named, then X11's.
        if (!request.waylandDisplay.isEmpty())
            tried << u"wayland"_s;
        if (!request.xDisplay.isEmpty())
            tried << u"xcb"_s;
    }

    QStringList failures;
    bool pluginMissing = false;
    bool displaysOnly = true;
    for (const QString &name : tried) {
        if (!platformPlugins.contains(name)) {
            failures << u"Qt has no platform plugin "_s + quotedName(name)
                    + (named ? u" (named by %1)"_s.arg(request.platformsFrom) : QString());
            pluginMissing = true;
            displaysOnly = false;
        } else if (name == u"xcb") {
            failures << (request.xDisplay.isEmpty()
                             ? u"no X display: DISPLAY is not set"_s
                             : u"cannot open the X display %1 named by %2"_s.arg(
                                   quotedName(request.xDisplay), request.xDisplayFrom));
        } else if (name.startsWith(u"wayland")) {
            failures << (request.waylandDisplay.isEmpty()
                             ? u"no Wayland display: WAYLAND_DISPLAY is not set"_s
                             : u"cannot open the Wayland display %1 named by WAYLAND_DISPLAY"_s.arg(
                                   quotedName(request.waylandDisplay)));
        } else {
            failures << u"Qt's platform plugin %1 could not start"_s.arg(quotedName(name));
            displaysOnly = false;
        }
    }
    // Nothing but a display was wanted, and none is named: not started from a desktop session.
    if (displaysOnly && request.xDisplay.isEmpty() && request.waylandDisplay.isEmpty()) {
        return u"frimp: cannot open a display: start Frimp from a desktop session, "
               u"or set DISPLAY or WAYLAND_DISPLAY"_s;
    }
    if (pluginMissing) {
        failures << u"Qt's platform plugins: "_s
                + (platformPlugins.isEmpty() ? u"none"_s : platformPlugins.join(u", "));
    }
    return u"frimp: "_s + failures.join(u"; ");
}

QStringList platformPlugins(const QString &pluginFolder)
{
    QStringList folders;
    if (!pluginFolder.isEmpty())
        folders << pluginFolder;
    for (const QString &path : QCoreApplication::libraryPaths())
        folders << path + u"/platforms"_s;

    QStringList keys;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList(QDir::Files)) {
            // A plugin's metadata holds, under "MetaData", the JSON it was built with: a factory
            // plugin lists there the "Keys" it is asked for by.
            const QJsonObject metaData = QPluginLoader(dir.filePath(file)).metaData();
            const QJsonObject plugin = metaData.value(u"MetaData"_s).toObject();
            for (const QJsonValue key : plugin.value(u"Keys"_s).toArray())
                keys << key.toString().toLower();
        }
    }
    keys.sort();
    keys.removeDuplicates();
    return keys;
}

DisplayCheck::DisplayCheck(int argc, char **argv)
{
    // As Qt reads them: one dash or two, the value in the next argument, the last one counts.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view option = argv[i];
        if (option.starts_with("--"sv))
            option.remove_prefix(1);
        if (option == "-platform"sv)
            platformArgument = argv[++i];
        else if (option == "-platformpluginpath"sv)
            pluginFolderArgument = argv[++i];
        else if (option == "-display"sv)
            displayArgument = argv[++i];
    }
    const std::lock_guard lock(heldLock);
    qtHandler = qInstallMessageHandler(holdMessage);
}

DisplayCheck::~DisplayCheck()
{
    passed();
}

void DisplayCheck::passed()
{
    if (!m_watching)
        return;
    m_watching = false;

    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        qInstallMessageHandler(qtHandler);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages)
        pass(message);
}
