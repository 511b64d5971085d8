// SPDX-License-Identifier: MIT
#include "displaycheck.h"

#include "commandline.h"

#include <QMessageLogContext>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Qt may start threads of its own while the application object is made (D-Bus, for one).
std::mutex heldLock;
QList<PlatformMessage> held;
QtMessageHandler qtHandler = nullptr;
bool anyDisplayNamed = false;

void pass(const PlatformMessage &message)
{
    // Qt tells a missing category by a null pointer.
    const char *category = message.category.isNull() ? nullptr : message.category.constData();
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    if (qtHandler)
        qtHandler(message.type, context, message.text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message.text));
}

// Qt's text on one line, control characters shown as '?'.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    }
    return text.trimmed();
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard lock(heldLock);
    if (type != QtFatalMsg) {
        held.append({type, context.category, text});
        return;
    }
    // Debug output, which someone turned on, is kept.
    qInstallMessageHandler(qtHandler);
    for (const PlatformMessage &message : std::as_const(held)) {
        if (message.type == QtDebugMsg)
            pass(message);
    }
    const QString line = noPlatformLine(held, text, anyDisplayNamed, qEnvironmentVariable("WAYLAND_DISPLAY"));
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    // Qt is half set up; leave without running its destructors.
    std::_Exit(1);
}

} // namespace

QString noPlatformLine(const QList<PlatformMessage> &messages, const QString &fatal, bool displayNamed,
                       const QString &waylandDisplay)
{
    QStringList clauses;
    QStringList reasons; // what a plugin said before Qt named it as failed
    qsizetype pluginsFailed = 0;
    bool pluginMissing = false;
    for (const PlatformMessage &message : messages) {
        if (message.category != "qt.qpa.plugin") {
            // The Wayland plugin gives its reasons without a category.
            if ((message.type == QtWarningMsg || message.type == QtCriticalMsg)
                && (message.category.isNull() || message.category.startsWith("qt.qpa.")))
                reasons << oneLine(message.text);
            continue;
        }
        // Qt names each plugin it tried in quotes, with a warning where it has none of that name.
        const QString name = quotedName(message.text.section(u'"', 1, 1));
        if (message.type == QtWarningMsg) {
            clauses << u"Qt has no platform plugin "_s + name;
            pluginMissing = true;
        } else {
            QString clause = u"cannot start Qt's platform plugin "_s + name;
            // Qt's Wayland plugin does not name the display it could not open.
            if (name.startsWith(u"'wayland"))
                clause += waylandDisplay.isEmpty() ? u" with WAYLAND_DISPLAY unset"_s
                                                   : u" with WAYLAND_DISPLAY "_s + quotedName(waylandDisplay);
            clauses << clause + (reasons.isEmpty() ? QString() : u": "_s + reasons.join(u", "));
            ++pluginsFailed;
        }
        reasons.clear();
    }
    // A plugin may give up itself, its reason being the fatal message.
    const QString last = oneLine(fatal.section(u'\n', 0, 0));
    if (!last.contains(u"reinstall", Qt::CaseInsensitive))
        reasons << last;
    if (!reasons.isEmpty())
        clauses << u"cannot start a window system: "_s + reasons.join(u", ");

    if (clauses.isEmpty())
        return u"frimp: Qt was given no platform to try"_s;
    // Qt names no display where none was named, so the user is told what would name one.
    if (!displayNamed && pluginsFailed == clauses.size())
        return u"frimp: cannot open a display: start Frimp from a desktop session, "
               u"or set DISPLAY or WAYLAND_DISPLAY"_s;
    const QString available = fatal.section(u"Available platform plugins are: "_s, 1).section(u'\n', 0, 0);
    if (pluginMissing && !available.isEmpty())
        clauses << u"Qt's platform plugins: "_s + oneLine(available.chopped(available.endsWith(u'.')));
    return u"frimp: "_s + clauses.join(u"; ");
}

DisplayCheck::DisplayCheck(int argc, char **argv)
{
    anyDisplayNamed = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // Qt's option for the X display, one dash or two.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        anyDisplayNamed = anyDisplayNamed || option == "-display" || option == "--display";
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
    QList<PlatformMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        qInstallMessageHandler(qtHandler);
        messages.swap(held);
    }
    for (const PlatformMessage &message : std::as_const(messages))
        pass(message);
}
