// SPDX-License-Identifier: MIT
#include "applicationdefaults.h"

#include "accessible.h"
#include "application.h"
#include "fonts.h"
#include "iconkeepingstyle.h"

#include "resources/images.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

void applyApplicationDefaults()
{
    // On X11 the display name labels the task bar entry; window titles that already end with it
    // ("Frimp v1.0", "About Frimp v1.0") are left as they are.
    QApplication::setApplicationDisplayName(Application::title());
    // Desktops match windows to the desktop entry: Wayland's app id is the desktop file name, and
    // X11's WM_CLASS class is the application name, the entry's StartupWMClass. Screen readers
    // name the application by it too.
    QApplication::setDesktopFileName(QStringLiteral("org.frimp.Frimp"));
    QApplication::setApplicationName(QStringLiteral("Frimp"));
    QAccessible::installFactory(accessible::interfaceFor);
    // The forms' font is the default for everything else too (dialogs, error boxes), so that
    // start-up loads one font, not two.
    QApplication::setFont(formFont());
    // Each save dialog asks the style for the same icons again.
    QApplication::setStyle(new IconKeepingStyle(QApplication::style()));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(resources::icon())));
    // Before any window is made: a right-to-left language turns the application's direction with
    // it. Frimp's own texts stay English.
    auto *translator = new QTranslator(QApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}
