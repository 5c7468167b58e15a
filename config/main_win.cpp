// zvuconf on Windows: the settings dialog as the main window until it closes. The program
// sets no title of its own; boxes show the one made from its file name.
#include "Zvuconf.h"
#include "application.h"
#include "command_line.h"
#include "zvuconf_about.h"

#include <string>

namespace {

const std::string kDescription = std::string(zvuconf::kAbout) + "\n";

const zvu::platform::ProgramUsage kUsage{
    "zvuconf",
    kDescription.c_str(),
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
