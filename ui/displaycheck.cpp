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

struct HeldMessage
{
    PlatformMessage message;
    QByteArray file;
    int line;
    QByteArray function;
};

// Qt may start threads of its own while the application object is made (D-Bus, for one); their
// messages are held too.
std::mutex heldLock;
QList<HeldMessage> held;
QtMessageHandler qtHandler = nullptr;
bool anyDisplayNamed = false;

// Qt tells a missing file, function or category by a null pointer.
const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

void pass(const HeldMessage &message)
{
    const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function),
                                     orNull(message.message.category));
    if (qtHandler)
        qtHandler(message.message.type, context, message.message.text);
    else
        std::fprintf(stderr, "%s\n", message.message.text.toLocal8Bit().constData());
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
        held.append({{type, context.category, text}, context.file, context.line, context.function});
        return;
    }
    // Qt gives up on the platform; debug output, which someone turned on, is kept.
    qInstallMessageHandler(qtHandler);
    QList<PlatformMessage> messages;
    for (const HeldMessage &message : std::as_const(held)) {
        if (message.message.type == QtDebugMsg)
            pass(message);
        messages.append(message.message);
    }
    const QString line = noPlatformLine(messages, text, anyDisplayNamed, qEnvironmentVariable("WAYLAND_DISPLAY"));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // Qt is half set up; leave without running its destructors.
    std::_Exit(1);
}

} // namespace

QString noPlatformLine(const QList<PlatformMessage> &messages, const QString &fatal, bool displayNamed,
                       const QString &waylandDisplay)
{
    QStringList clauses;
    qsizetype pluginsFailed = 0;
    bool pluginMissing = false;
    QStringList reasons; // what a plugin said before Qt named it as failed
    for (const PlatformMessage &message : messages) {
        if (message.category == "qt.qpa.plugin") {
            // Qt names each plugin it tried, in quotes: a warning where it has none of that name.
            const QString name = message.text.section(u'"', 1, 1);
            if (message.type == QtWarningMsg) {
                clauses << u"Qt has no platform plugin "_s + quotedName(name);
                pluginMissing = true;
            } else {
                QString clause = u"cannot start Qt's platform plugin "_s + quotedName(name);
                // Qt's Wayland plugin does not name the display it could not open.
                if (name.startsWith(u"wayland")) {
                    clause += waylandDisplay.isEmpty() ? u" with WAYLAND_DISPLAY unset"_s
                                                       : u" with WAYLAND_DISPLAY "_s + quotedName(waylandDisplay);
                }
                clauses << clause + (reasons.isEmpty() ? QString() : u": "_s + reasons.join(u", "));
                ++pluginsFailed;
            }
            reasons.clear();
        } else if ((message.type == QtWarningMsg || message.type == QtCriticalMsg)
                   && (message.category.isNull() || message.category.startsWith("qt.qpa."))) {
            // The plugins' reasons; the Wayland plugin gives its own without a category.
            reasons << oneLine(message.text);
        }
    }
    // A plugin may give up itself, its reason being the fatal message; Qt's own advises reinstalling.
    if (const QString last = oneLine(fatal.section(u'\n', 0, 0)); !last.contains(u"reinstall", Qt::CaseInsensitive))
        reasons << last;
    if (!reasons.isEmpty())
        clauses << u"cannot start a window system: "_s + reasons.join(u", ");
    if (clauses.isEmpty())
        return u"frimp: Qt was given no platform to try"_s;

    // Nothing but plugins that could not start, and no display named: not in a desktop session.
    if (!displayNamed && pluginsFailed == clauses.size()) {
        return u"frimp: cannot open a display: start Frimp from a desktop session, "
               u"or set DISPLAY or WAYLAND_DISPLAY"_s;
    }
    if (pluginMissing) {
        const QString available = fatal.section(u"Available platform plugins are: "_s, 1).section(u'\n', 0, 0);
        if (!available.isEmpty())
            clauses << u"Qt's platform plugins: "_s + oneLine(available.chopped(available.endsWith(u'.')));
    }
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

    QList<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        qInstallMessageHandler(qtHandler);
        messages.swap(held);
    }
    for (const HeldMessage &message : std::as_const(messages))
        pass(message);
}
