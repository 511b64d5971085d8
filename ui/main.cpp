// SPDX-License-Identifier: MIT
// Frimp: composes a canned flame letter from a tick-box form.
#include "ui/about.h"
#include "ui/application.h"
#include "ui/letter.h"
#include "ui/startup.h"

#include <cstddef>

int main(int argc, char *argv[])
{
    // --help, --version and mistakes are answered at once, without a display.
    if (const auto answer = answerCommandLine({argv, std::size_t(argc)}))
        return printAnswer(*answer);

    DisplayCheck displayCheck; // one line and exit status 1 where no display can be opened
    Application application(argc, argv); // titled "Frimp v1.0"
    displayCheck.passed();

    // The first form created is the main window; closing it ends the program.
    auto *frmMain = application.createForm<TfrmMain>();

    // The about box lives hidden from here on; its creation seeds the random generator. It is the
    // main window's dialog, transient for it, so desktops keep it with that window.
    frmMain->setAboutBox(application.createForm<TfrmAbout>(frmMain));

    return application.run();
}
