// zvupdate: one unattended pass over the element directory and the box, then it ends.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "clock.h"
#include "session.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    // Started by a scheduler without a display: run offscreen and let boxes answer themselves.
    const bool unattended = zvu::platform::noDisplayAvailable();
    if (unattended)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    zvu::platform::setUnattended(unattended);

    QApplication app(argc, argv);
    zvu::platform::setApplicationTitle("Zenivox Updater");
    // Closing the main window ends the program (TForm1::closeEvent); closing the monitor
    // window must not.
    QApplication::setQuitOnLastWindowClosed(false);

    auto form1 = std::make_unique<zvupdate::TForm1>(zvu::platform::systemClock());
    zvupdate::Form1 = form1.get();
    auto form2 = std::make_unique<zvupdate::TForm2>();
    zvupdate::Form2 = form2.get();
    auto form3 = std::make_unique<zvupdate::TForm3>();
    zvupdate::Form3 = form3.get();

    int exitCode = 0;
    if (const auto requested = zvu::platform::requestedExitCode())
        exitCode = *requested;
    else {
        form1->show();
        exitCode = QApplication::exec();
    }

    zvupdate::Form3 = nullptr;
    zvupdate::Form2 = nullptr;
    zvupdate::Form1 = nullptr;
    return exitCode;
}
