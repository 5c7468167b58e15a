/*
 * Answers --help, --version or a refusal on a standard stream, or in a message box when the stream
 * write reports failure, and takes "/?" as a request for help. A command line that is to run gets
 * no output and no exit code.
 */
#include "command_line.h"

#include "command_line_platform.h"
#include "message_box.h"
#include "session.h"

#include <windows.h>

namespace zvu::platform {

namespace command_line_platform {

// Win32 controls read no options from the command line.
std::optional<ToolkitOption> toolkitOption(std::string_view) {
    return std::nullopt;
}

bool asksForHelp(std::string_view argument) {
    return argument == "/?";
}

std::string_view toolkitOptionsHelp() {
    return "/? is the same as --help.\n";
}

// There is no manual page to point to.
std::string moreHelp(std::string_view) {
    return {};
}

} // namespace command_line_platform

std::optional<int> answerCommandLine(const CommandLine& commandLine, const ProgramUsage& usage) {
    const auto answer = commandLineAnswer(commandLine, usage);
    if (!answer)
        return std::nullopt;
    if (!writeToStandardStream(answer->isError ? StandardStream::Error : StandardStream::Output,
                               answer->text)) {
        BoxRequest box;
        box.caption = usage.name;
        // The box needs no final line end: "a\n" is cut to "a". For text of newlines only, npos +
        // 1 wraps to 0 and the box text is empty.
        box.text = answer->text.substr(0, answer->text.find_last_not_of('\n') + 1);
        box.icon = answer->isError ? BoxIcon::Stop : BoxIcon::Information;
        box.buttons = {BoxButton::Ok};
        box.defaultButton = BoxButton::Ok;
        box.closeCountsAs = BoxButton::Ok;
        showBox(box);
    }
    return answer->exitCode;
}

} // namespace zvu::platform
