#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the command line's parsing and --help leave to each platform.
namespace zvu::platform::command_line_platform {

// An option of the command line that the window toolkit takes up itself.
struct ToolkitOption {
    std::string_view name; // in its one-dash spelling: "-platform"
    bool takesValue;       // the next argument is its value
};

// The toolkit's option that argument is, or nothing.
std::optional<ToolkitOption> toolkitOption(std::string_view argument);

// Whether argument is the platform's own way of asking for help ("/?" on Windows).
bool asksForHelp(std::string_view argument);

// What --help says about the toolkit's options: lines ending with '\n', or nothing.
std::string_view toolkitOptionsHelp();

// Where --help sends the reader for more: a line ending with '\n', or nothing.
std::string moreHelp(std::string_view programName);

} // namespace zvu::platform::command_line_platform
