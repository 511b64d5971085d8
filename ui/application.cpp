// SPDX-License-Identifier: MIT
#include "application.h"

#include "accessible.h"
#include "iconkeepingstyle.h"
#include "qttranslation.h"
#include "wholetitle.h"

#include "flame/textfile.h"
#include "resources/images.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QMessageBox>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

namespace {

const QString FormFontFamily = QStringLiteral("MS Sans Serif");

// Height of the form font in pixels: 8 points at 96 dpi. Pixels, not points, so the text keeps
// its size against the forms' pixel layout whatever dpi the screen reports.
constexpr int FormFontPixels = 11;

// The system's own words for the error behind a failed file operation ("Input/output error"),
// so that a bare "I/O error 5." can be looked into; empty for any other error.
QString systemDescription(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const flame::InOutError &ioError) {
        if (ioError.systemError() != 0)
            return QString::fromLocal8Bit(std::system_category().message(ioError.systemError()));
    } catch (...) {
    }
    return {};
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // On X11 the display name labels the task bar entry; window titles that already end with it
    // ("Frimp v1.0", "About Frimp v1.0") are left as they are.
    setApplicationDisplayName(title());
    // Desktops match windows to the desktop entry: Wayland's app id is the desktop file name, and
    // X11's WM_CLASS class is the application name, the entry's StartupWMClass. Screen readers
    // name the application by it too.
    setDesktopFileName(QStringLiteral("org.frimp.Frimp"));
    setApplicationName(QStringLiteral("Frimp"));
    // What screen readers learn of the form beyond what Qt's widgets tell them: its sections,
    // headings and separators, and the program picture.
    QAccessible::installFactory(accessible::interfaceFor);
    // The program keeps no settings, yet Qt's file dialog reads its last folder, history and view
    // from the settings of the user (and of the system) as it is made, and writes them back as
    // it goes. Settings kept inside /dev/null, which is no folder, can be neither read nor
    // written, by root neither; nothing else in the program uses them.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null"));
    QFont::insertSubstitutions(FormFontFamily, formFontSubstitutes());
    // The forms' font is the default for everything else too (dialogs, error boxes), so that
    // start-up loads one font, not two.
    setFont(formFont());
    // Qt's style, keeping the icons it makes: each save dialog asks for the same ones again.
    setStyle(new IconKeepingStyle(style()));
    // The program picture labels every window, the main window and the about box alike.
    setWindowIcon(QIcon(QPixmap::fromImage(readPicture(QString::fromLatin1(resources::IconPath), "png"))));
    // Before any window is made.
    installQtTranslation(this);
}

Application::~Application()
{
    // Forms go before the application object, the last created first.
    while (!m_forms.empty())
        m_forms.pop_back();
}

QString Application::title()
{
    return QStringLiteral("Frimp v1.0");
}

QFont Application::formFont()
{
    // Asked for by name, a family that is not installed costs a search through every font for
    // look-alikes before its substitutes are even tried: over half a millisecond of start-up.
    // The font in use is the same either way, and the substitutes after it still stand in, in
    // the same order, for characters it lacks.
    const QStringList families =
        installedFamilies(FormFontFamily, formFontSubstitutes(), QFontDatabase::families());
    QFont font(families.constFirst());
    font.setFamilies(families);
    font.setPixelSize(FormFontPixels);
    return font;
}

QStringList Application::formFontSubstitutes()
{
    // Clean sans serifs, narrowest metrics first, so that captions laid out for the original
    // font fit their places; DejaVu Sans, the widest, comes with every Debian desktop.
    return {
        QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Arial"),
        QStringLiteral("Liberation Sans"),
        QStringLiteral("Arimo"),
        QStringLiteral("Nimbus Sans"),
        QStringLiteral("FreeSans"),
        QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("DejaVu Sans"),
    };
}

QStringList Application::installedFamilies(const QString &family, const QStringList &substitutes,
                                           const QStringList &installed)
{
    const auto isInstalled = [&installed](const QString &wanted) {
        return std::any_of(installed.begin(), installed.end(), [&wanted](QStringView name) {
            // A family made by more than one foundry is listed once for each, as "Name [Foundry]".
            if (name.endsWith(u']')) {
                if (const qsizetype bracket = name.lastIndexOf(u" ["); bracket > 0)
                    name.truncate(bracket);
            }
            return name.compare(wanted, Qt::CaseInsensitive) == 0;
        });
    };
    if (isInstalled(family))
        return QStringList{family} + substitutes;
    for (qsizetype i = 0; i < substitutes.size(); ++i) {
        if (isInstalled(substitutes[i]))
            return substitutes.mid(i);
    }
    return {family};
}

QImage Application::readPicture(const QString &path, const char *format)
{
    // Left to guess, the reader offers the picture to every image format plugin installed,
    // loading each one, before its built-in readers; that took a few milliseconds of start-up.
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QString Application::catalogueText(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

QWidget *Application::mainForm() const
{
    return m_forms.empty() ? nullptr : m_forms.front().get();
}

int Application::run()
{
    if (QWidget *form = mainForm())
        form->show();
    return exec();
}

void Application::showException(const std::exception_ptr &error) noexcept
{
    QWidget *parent = activeModalWidget();
    if (!parent)
        parent = activeWindow();
    if (!parent) {
        if (auto *application = qobject_cast<Application *>(instance()))
            parent = application->mainForm();
    }

    QMessageBox box(QMessageBox::Critical, title(), errorText(error), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setInformativeText(systemDescription(error));
    keepTitleWhole(&box);
    box.exec();
}

QString Application::errorText(const std::exception_ptr &error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception &exception) {
        message = QString::fromLocal8Bit(exception.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    return message + u'.';
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        // Out of memory in Qt's own code, which every handler of ours runs outside of, through
        // guard(): Qt is part-way through something (a painter begun and not ended) and would
        // fail later in ways no one can tell; better to end now and say why.
        std::fputs("frimp: out of memory\n", stderr);
        std::_Exit(EXIT_FAILURE);
    } catch (...) {
        // Shown from the event loop, not from inside the delivery of whatever event this was
        // (a paint, a resize): a modal loop there would re-enter it.
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { showException(error); }, Qt::QueuedConnection);
        return false;
    }
}

void Application::adoptForm(std::unique_ptr<QWidget> form)
{
    // Only closing the main form ends the program; the others merely hide.
    if (!m_forms.empty())
        form->setAttribute(Qt::WA_QuitOnClose, false);
    m_forms.push_back(std::move(form));
}
