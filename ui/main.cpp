// SPDX-License-Identifier: MIT
// Frimp: composes a canned flame letter from a tick-box form.
#include "ui/about.h"
#include "ui/application.h"
#include "ui/applicationdefaults.h"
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

    // --help and --version need no display.
    if (const auto answer = answerBeforeApplication({argv, std::size_t(argc)}))
        return printAnswer(*answer);

    // Qt takes its own options out of the command line as it starts.
    DisplayCheck displayCheck(argc, argv);
    Application application(argc, argv);
    displayCheck.passed();
    if (const auto refusal = refuseLeftOver(application.arguments()))
        return printAnswer(*refusal);
    applyApplicationDefaults();

    // The first form is the main window; the about box, transient for it, lives hidden from here
    // on, and its creation seeds the random generator.
    auto *frmMain = application.createForm<TfrmMain>();
    frmMain->setAboutBox(application.createForm<TfrmAbout>(frmMain));
    return application.run();
}
