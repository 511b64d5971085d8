// SPDX-License-Identifier: MIT
// Frimp: composes a canned flame letter from a tick-box form.
#include "ui/about.h"
#include "ui/application.h"
#include "ui/commandline.h"
#include "ui/displaycheck.h"
#include "ui/letter.h"
#include "ui/standardstreams.h"
#include "ui/writesignals.h"

#include <cstddef>

int main(int argc, char *argv[])
{
    // Before anything opens a file, which would otherwise take the place of a closed stream.
    openClosedStandardStreams();
    keepWriteSignalsFromEndingProgram();

    // --help and --version are answered at once, without a display.
    if (const auto answer = answerBeforeApplication({argv, std::size_t(argc)}))
        return printAnswer(*answer);

    // Qt takes its own options out of the command line as it starts; where no platform can
    // start, one line says what was tried, with exit status 1.
    DisplayCheck displayCheck(argc, argv);
    Application application(argc, argv); // titled "Frimp v1.0"
    displayCheck.passed();

    // Whatever Qt left is refused, with exit status 2.
    if (const auto refusal = refuseLeftOver(application.arguments()))
        return printAnswer(*refusal);

    // The first form created is the main window; closing it ends the program.
    auto *frmMain = application.createForm<TfrmMain>();

    // The about box lives hidden from here on; its creation seeds the random generator. It is the
    // main window's dialog, transient for it, so desktops keep it with that window.
    frmMain->setAboutBox(application.createForm<TfrmAbout>(frmMain));

    return application.run();
}
