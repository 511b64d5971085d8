// Frimp: composes a canned flame letter from a tick-box form.
#include "ui/about.h"
#include "ui/application.h"
#include "ui/letter.h"

int main(int argc, char *argv[])
{
    Application application(argc, argv); // titled "Frimp v1.0"

    // The first form created is the main window; closing it ends the program.
    auto *frmMain = application.createForm<TfrmMain>();

    // The about box lives hidden from here on; its creation seeds the random generator. It is the
    // main window's dialog, transient for it, so desktops keep it with that window.
    frmMain->setAboutBox(application.createForm<TfrmAbout>(frmMain));

    return application.run();
}
