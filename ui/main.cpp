// Frimp: composes a canned flame letter from a tick-box form.
#include "ui/application.h"
#include "ui/letter.h"

int main(int argc, char *argv[])
{
    Application application(argc, argv); // titled "Frimp v1.0"

    // The first form created is the main window; closing it ends the program.
    application.createForm<TfrmMain>();

    // The about box, frmAbout, is created here, hidden, right after the main window.

    return application.run();
}
