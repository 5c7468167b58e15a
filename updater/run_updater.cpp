#include "updater/run_updater.h"

#include "platform/clock.h"
#include "updater/Unit1.h"
#include "updater/Unit2.h"
#include "updater/Unit3.h"
#include "vcl/application.h"

#include <memory>

namespace zvupdate {

int runUpdater() {
    zvu::vcl::setApplicationTitle("Zenivox Updater");
    auto form1 = std::make_unique<TForm1>(zvu::platform::systemClock());
    Form1 = form1.get();
    auto form2 = std::make_unique<TForm2>();
    Form2 = form2.get();
    auto form3 = std::make_unique<TForm3>();
    Form3 = form3.get();

    // A pass that ran inside a start-up box (the timer fires in the box's own loop) has
    // asked to quit before the loop started: the program then ends here, the main window
    // never shown. So does a settings failure when unattended.
    if (!zvu::vcl::requestedExitCode())
        form1->Show();
    const int exitCode = zvu::vcl::runMessageLoop();

    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
    return exitCode;
}

} // namespace zvupdate
