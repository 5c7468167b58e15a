// zvupdate on Windows: one pass over the element directory and the box, then it ends. The
// same windows and pass as on Linux; Windows always has a desktop, so no unattended runs.
#include "application.h"
#include "command_line.h"
#include "run_updater.h"
#include "zvupdate_about.h"

#include <string>

namespace {

const std::string kDescription = std::string(zvupdate::kAbout) + "\n";

const zvu::platform::ProgramUsage kUsage{
    "zvupdate",
    kDescription.c_str(),
    "  0   the program ended\n"
    "  64  a bad command line\n",
};

} // namespace

int main(int argc, char** argv) {
    // Before anything else: a question or a typing error must never start an upload.
    const zvu::platform::CommandLine commandLine = zvu::platform::parseCommandLine(argc, argv);
    if (const auto exitCode = zvu::platform::answerCommandLine(commandLine, kUsage))
        return *exitCode;

    return zvupdate::runUpdater();
}
