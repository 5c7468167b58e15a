// zvupdate on Windows: one pass over the element directory and the box, then it ends. The
// same windows and pass as on Linux; Windows always has a desktop, so an unattended run
// (Task Scheduler's) is asked for with --unattended, and its windows then stay hidden.
#include "application.h"
#include "command_line.h"
#include "run_updater.h"
#include "serial_device.h"
#include "session.h"
#include "zvupdate_about.h"

#include <string>

namespace {

const std::string kDescription =
    std::string(zvupdate::kAbout) +
    "\nWith --unattended it shows no window and no box: the log on standard output,\n"
    "messages and hints on standard error. Typed in cmd or PowerShell, zvupdate is\n"
    "zvupdate.com beside it, which waits for the pass and ends with its exit code.\n";

const zvu::platform::ProgramUsage kUsage{
    "zvupdate",
    kDescription.c_str(),
    "  0    the pass completed\n"
    "  1    a failure stopped the pass (unattended; otherwise the box waits)\n"
    "  2    Freq.dat is missing from the element directory\n"
    "  3    the pass completed, but the port could not be opened or written\n"
    "  64   a bad command line\n"
    "  129, 130, 143\n"
    "       its console closed, Ctrl-C or Ctrl-Break, log-off; the port is released\n",
    "run without boxes, as a scheduled task must\n",
};

} // namespace

int main(int argc, char** argv) {
    // Before anything else: a question or a typing error must never start an upload.
    const zvu::platform::CommandLine commandLine =
        zvu::platform::parseCommandLine(argc, argv, kUsage);
    if (const auto exitCode = zvu::platform::answerCommandLine(commandLine, kUsage))
        return *exitCode;

    zvu::platform::setUnattended(commandLine.unattended);
    zvu::platform::releasePortsOnStop();

    return zvupdate::runUpdater();
}
