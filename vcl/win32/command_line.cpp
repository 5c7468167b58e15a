#include "vcl/detail/command_line_platform.h"

#include "vcl/message_box.h"
#include "vcl/session.h"

namespace zvu::vcl::command_line_platform {

// Win32 controls read no options from the command line, and there is no manual page to
// point to.
platform::CommandLineToolkit toolkit(const std::string&) {
    return {{}, "/? is the same as --help.\n", {}};
}

// Windows always has a desktop, so an unattended run (Task Scheduler's) is asked for, and its
// windows then stay hidden. A console waits for a windowed program only through its console
// launcher beside it (name.com), which the shells find before name.exe.
std::string unattendedDescription(const std::string& programName) {
    return "With --unattended it shows no window and no box: the log on standard output,\n"
           "messages and hints on standard error. Typed in cmd or PowerShell, " +
           programName + " is\n" + programName +
           ".com beside it, which waits for the pass and ends with its exit code.\n";
}

std::string unattendedOptionHelp() {
    return "run without boxes, as a scheduled task must\n";
}

bool desktopMayLack() {
    return false;
}

// A windowed program started from Explorer has neither standard stream nor console: the
// answer is shown in a box captioned with the program name.
void showAnswer(const platform::CommandLineAnswer& answer, const std::string& programName) {
    if (writeToStandardStream(answer.isError ? StandardStream::Error : StandardStream::Output,
                              answer.text))
        return;
    showOkBox(programName, answer.text.substr(0, answer.text.find_last_not_of('\n') + 1),
              answer.isError ? BoxIcon::Stop : BoxIcon::Information);
}

void prepareRunWithoutScreen(int, char**) {}

// The Win32 controls need no application object.
std::shared_ptr<void> startToolkit(int&, char**, const ProgramWishes&) {
    return nullptr;
}

} // namespace zvu::vcl::command_line_platform
