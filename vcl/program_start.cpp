// The start of a windowed program, the same on every platform; command_line_platform.h says
// what each backend does.
#include "vcl/program_start.h"

#include "vcl/application.h"
#include "vcl/detail/command_line_platform.h"
#include "vcl/session.h"

#include <algorithm>

namespace zvu::vcl {

namespace {

// Why a program that needs a desktop cannot start.
std::string noDesktop(const DisplayCheck& display) {
    if (display.outcome == DisplayCheck::Outcome::NoneNamed)
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return "cannot open the display " + display.display;
}

} // namespace

ProgramStart::ProgramStart(int& argc, char** argv, platform::ProgramUsage usage,
                           const ProgramWishes& wishes) {
    usage.toolkit = command_line_platform::toolkit(usage.name);
    if (wishes.unattendedAllowed) {
        usage.description += '\n';
        usage.description += command_line_platform::unattendedDescription(usage.name);
        usage.options.insert(usage.options.begin(),
                             {"--unattended", {}, command_line_platform::unattendedOptionHelp()});
    } else if (command_line_platform::desktopMayLack()) {
        usage.description += " Needs a desktop session.\n";
        const auto later = std::find_if(usage.exitCodes.begin(), usage.exitCodes.end(),
                                        [](const platform::ExitCodeHelp& line) {
                                            return line.codes.front() > platform::kExitFailure;
                                        });
        usage.exitCodes.insert(later, {{platform::kExitFailure}, wishes.noDesktopHelp});
    } else {
        usage.description += "\n";
    }

    // Before anything else: a question or a typing error must never open a window or a port.
    const platform::CommandLine commandLine = platform::parseCommandLine(argc, argv, usage);
    if (const auto answer = platform::commandLineAnswer(commandLine, usage)) {
        command_line_platform::showAnswer(*answer, usage.name);
        m_endNow = answer->exitCode;
        return;
    }

    // Asked to (--unattended), started by a scheduler without a display, or with one named
    // that nobody runs (cron's DISPLAY=:0 while nobody is logged in, a Wayland platform with
    // no compositor): run without a screen and let boxes answer themselves, so nothing waits
    // for a person. The display is not even tried when asked to, so a display that refuses
    // has no say on standard error.
    bool unattended = false;
    if (wishes.unattendedAllowed) {
        unattended = commandLine.has("--unattended") || !checkDisplay(commandLine).usable();
    } else if (const DisplayCheck display = checkDisplay(commandLine); !display.usable()) {
        // A dialog needs someone to see it. Say so before the toolkit would abort.
        writeToStandardStream(StandardStream::Error, usage.name + ": needs a desktop session (" +
                                                         noDesktop(display) + ")\n");
        m_endNow = platform::kExitFailure;
        return;
    }
    if (unattended)
        command_line_platform::prepareRunWithoutScreen(argc, argv);
    setUnattended(unattended);
    m_application = command_line_platform::startToolkit(argc, argv, wishes);
}

} // namespace zvu::vcl
