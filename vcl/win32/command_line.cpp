#include "command_line_platform.h"

#include "message_box.h"
#include "session.h"

namespace zvu::platform::command_line_platform {

// Win32 controls read no options from the command line, and there is no manual page to
// point to.
CommandLineToolkit toolkit(const std::string&) {
    return {{}, "/? is the same as --help.\n", {}};
}

// Windows always has a desktop, so an unattended run (Task Scheduler's) is asked for.
std::string unattendedDescription() {
    return "With --unattended it shows no boxes: the log on standard output, messages and\n"
           "hints on standard error. From cmd, use start /wait to read the exit code.\n";
}

std::string unattendedOptionHelp() {
    return "run without boxes, as a scheduled task must\n";
}

bool desktopMayLack() {
    return false;
}

// A windowed program started from Explorer has neither standard stream nor console: the
// answer is shown in a box captioned with the program name.
void showAnswer(const CommandLineAnswer& answer, const std::string& programName) {
    if (writeToStandardStream(answer.isError ? StandardStream::Error : StandardStream::Output,
                              answer.text))
        return;
    BoxRequest box;
    box.caption = programName;
    box.text = answer.text.substr(0, answer.text.find_last_not_of('\n') + 1);
    box.icon = answer.isError ? BoxIcon::Stop : BoxIcon::Information;
    box.buttons = {BoxButton::Ok};
    box.defaultButton = BoxButton::Ok;
    box.closeCountsAs = BoxButton::Ok;
    showBox(box);
}

void prepareRunWithoutScreen(int, char**) {}

// The Win32 controls need no application object.
std::shared_ptr<void> startToolkit(int&, char**, const ProgramWishes&) {
    return nullptr;
}

} // namespace zvu::platform::command_line_platform
