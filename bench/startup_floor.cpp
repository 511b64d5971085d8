// SPDX-License-Identifier: MIT
// Floors for the start-up benchmark: a main window, titled, placed and shown the way the program
// shows its own, then the event loop. Built with FRIMP_FLOOR_TEXT, the floor the program is held
// to, it also shows one line of text, which is what any window with text pays for its fonts;
// built without, an empty window, for reference.
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Frimp v1.0"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Frimp v1.0"));
#ifdef FRIMP_FLOOR_TEXT
    window.statusBar()->showMessage(QStringLiteral("Frimp v1.0"));
#endif
    window.resize(486, 419);
    window.move(267, 158);
    window.show();
    return application.exec();
}
