// zvupdate on Windows: one pass over the element directory and the box, then it ends. The
// same windows and pass as on Linux; Windows always has a desktop, so no unattended runs.
#include "TForm.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "clock.h"
#include "command_line.h"

#include <memory>

namespace {

const zvu::platform::ProgramUsage kUsage{
    "zvupdate",
    "Makes one pass and ends by itself: uploads the newest element file of the element\n"
    "directory and the frequency file to the Zenivox box over the serial line, sets the\n"
    "box's clock to UTC and saves its log as ZVU.LOG in the element directory, as the\n"
    "settings say (edit them with zvuconf).\n",
    "  0   the program ended\n"
    "  64  a bad command line\n",
};

} // namespace

int main(int argc, char** argv) {
    // Before anything else: a question or a typing error must never start an upload.
    const zvu::platform::CommandLine commandLine = zvu::platform::parseCommandLine(argc, argv);
    if (const auto exitCode = zvu::platform::answerCommandLine(commandLine, kUsage))
        return *exitCode;

    zvu::platform::setApplicationTitle("Zenivox Updater");
    auto form1 = std::make_unique<zvupdate::TForm1>(zvu::platform::systemClock());
    zvupdate::Form1 = form1.get();
    auto form2 = std::make_unique<zvupdate::TForm2>();
    zvupdate::Form2 = form2.get();
    auto form3 = std::make_unique<zvupdate::TForm3>();
    zvupdate::Form3 = form3.get();

    // A pass that ran inside a start-up box has asked to quit before the loop started: the
    // program then ends here, the main window never shown.
    if (!zvu::platform::requestedExitCode())
        form1->Show();
    const int exitCode = zvu::platform::runMessageLoop();

    zvupdate::Form3 = nullptr;
    zvupdate::Form2 = nullptr;
    zvupdate::Form1 = nullptr;
    return exitCode;
}
