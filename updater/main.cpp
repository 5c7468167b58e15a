// zvupdate: one pass over the element directory and the box, then it ends.
#include "platform/serial_device.h"
#include "updater/exit_code.h"
#include "updater/run_updater.h"
#include "updater/zvupdate_about.h"
#include "vcl/program_start.h"

namespace {

zvu::platform::ProgramUsage usage() {
    using zvupdate::code;
    using zvupdate::ExitCode;
    return {
        .name = "zvupdate",
        .description = zvupdate::kAbout,
        .options = {},
        .notes = zvu::platform::settingsNote,
        .exitCodes =
            {
                {{code(ExitCode::Completed)}, "the pass completed\n"},
                {{code(ExitCode::Failed)},
                 "a failure stopped the pass (unattended; otherwise the box waits)\n"},
                {{code(ExitCode::NoFrequencyFile)},
                 "Freq.dat is missing from the element directory\n"},
                {{code(ExitCode::PortFailed)},
                 "the pass completed, but the port could not be opened or written\n"},
                {{code(ExitCode::Usage)}, "a bad command line\n"},
                {{code(ExitCode::HungUp), code(ExitCode::Interrupted), code(ExitCode::Terminated)},
                 zvu::platform::stopExitCodesHelp()},
            },
    };
}

} // namespace

int main(int argc, char** argv) {
    zvu::vcl::ProgramWishes wishes;
    wishes.unattendedAllowed = true;
    // Closing the main window ends the program (TForm1::closeEvent); closing the monitor
    // window must not.
    wishes.endsOnRequest = true;
    wishes.desktopFileName = "org.zvu.zvupdate";
    const zvu::vcl::ProgramStart start(argc, argv, usage(), wishes);
    if (const auto exitCode = start.endNow())
        return *exitCode;
    // A stop (Ctrl-C, systemctl stop, a time-out) must not leave the line locked.
    zvu::platform::releasePortsOnStop();
    return zvupdate::runUpdater();
}
