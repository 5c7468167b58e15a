// zvuconf on Windows: the settings dialog as the main window until it closes. The program
// sets no title of its own; boxes show the one made from its file name.
#include "Zvuconf.h"
#include "application.h"
#include "command_line.h"

namespace {

const zvu::platform::ProgramUsage kUsage{
    "zvuconf",
    "Shows the settings of the Zenivox Updater (zvupdate) in a dialog and saves them as\n"
    "typed when Save is pressed.\n",
    "  0   the dialog was closed\n"
    "  64  a bad command line\n",
};

} // namespace

int main(int argc, char** argv) {
    const zvu::platform::CommandLine commandLine = zvu::platform::parseCommandLine(argc, argv);
    if (const auto exitCode = zvu::platform::answerCommandLine(commandLine, kUsage))
        return *exitCode;

    zvuconf::TForm1 Form1;
    Form1.Show();
    zvu::platform::runMessageLoop();
    return 0;
}
