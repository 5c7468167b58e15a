// zvuconf: the settings dialog as the main window until it closes.
#include "config/Zvuconf.h"
#include "config/zvuconf_about.h"
#include "vcl/application.h"
#include "vcl/program_start.h"

namespace {

// zvuconf's exit codes.
enum class ExitCode : int {
    Closed = zvu::platform::kExitSuccess,
    NoDesktop = zvu::platform::kExitFailure,
    Usage = zvu::platform::kExitUsage,
};

constexpr int code(ExitCode exitCode) {
    return static_cast<int>(exitCode);
}

zvu::platform::ProgramUsage usage() {
    return {
        .name = "zvuconf",
        .description = zvuconf::kAbout,
        .options = {},
        .notes = zvu::platform::settingsNote,
        .exitCodes =
            {
                {{code(ExitCode::Closed)}, "the dialog was closed\n"},
                {{code(ExitCode::Usage)}, "a bad command line\n"},
            },
    };
}

} // namespace

int main(int argc, char** argv) {
    zvu::vcl::ProgramWishes wishes;
    wishes.noDesktopHelp = "no desktop session to show the dialog on\n";
    wishes.desktopFileName = "org.zvu.zvuconf";
    // The program sets no title of its own; boxes show the one made from its file name.
    const zvu::vcl::ProgramStart start(argc, argv, usage(), wishes);
    if (const auto exitCode = start.endNow())
        return *exitCode;
    zvuconf::TForm1 Form1;
    Form1.Show();
    zvu::vcl::runMessageLoop();
    return code(ExitCode::Closed);
}
