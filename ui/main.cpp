// SPDX-License-Identifier: MIT
// Frimp: composes a canned flame letter from a tick-box form.
#include "ui/about.h"
#include "ui/letter.h"
#include "ui/startup.h"

#include <QApplication>

#include <cstddef>

int main(int argc, char *argv[])
{
    prepareProcess();
    if (const auto answer = answerBeforeApplication({argv, std::size_t(argc)}))
        return printAnswer(*answer);

    QApplication application(argc, argv);
    // Qt has taken its own options out.
    if (const auto refusal = refuseLeftOver(QCoreApplication::arguments()))
        return printAnswer(*refusal);
    prepareApplication();

    // The main window first; the about box, a secondary window of it, lives hidden from here on,
    // and its creation seeds the random generator.
    TfrmMain frmMain;
    TfrmAbout frmAbout(&frmMain);
    frmMain.setAboutBox(&frmAbout);
    frmMain.show();
    return QApplication::exec();
}
