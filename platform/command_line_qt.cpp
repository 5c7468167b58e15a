/*
 * Tells the arguments that Qt takes up from the rest, supplies the Qt lines of --help, and answers
 * a command line on stdout and stderr. The lookup compares text against three fixed lists and
 * keeps no state. The list that matches decides whether the next argument belongs to the option.
 */
#include "command_line.h"
#include "command_line_platform.h"

#include <algorithm>
#include <array>

namespace zvu::platform {

namespace command_line_platform {

namespace {

using namespace std::string_view_literals;

// The options that QGuiApplication, QApplication and the X11 platform take from the
// command line themselves, in their one-dash spelling.
constexpr std::array kQtFlags = {"-reverse"sv, "-widgetcount"sv, "-sync"sv};
constexpr std::array kQtOptionsWithValue = {
    "-platform"sv,
    "-platformpluginpath"sv,
    "-platformtheme"sv,
    "-plugin"sv,
    "-qwindowgeometry"sv,
    "-qwindowicon"sv,
    "-qwindowtitle"sv,
    "-session"sv,
    "-display"sv,
    "-geometry"sv,
    "-title"sv,
    "-icon"sv,
    "-name"sv,
    "-visual"sv,
    "-style"sv,
    "-stylesheet"sv,
};
constexpr std::array kQtOptionsJoined = {"-style="sv, "-stylesheet="sv, "-qmljsdebugger="sv};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

// The name returned is a view into argument, so it is good only while the argument's characters
// live.
std::optional<ToolkitOption> toolkitOption(std::string_view argument) {
    // Qt reads "--platform" as "-platform".
    std::string_view option = argument;
    // At most one dash goes: "---platform" becomes "--platform" and matches nothing.
    if (option.substr(0, 2) == "--")
        option.remove_prefix(1);
    if (contains(kQtFlags, option))
        return ToolkitOption{option, false};
    if (contains(kQtOptionsWithValue, option))
        return ToolkitOption{option, true};
    // The name keeps its value here: "--style=fusion" comes back as "-style=fusion", with
    // takesValue false because the next argument is not part of it.
    if (std::any_of(kQtOptionsJoined.begin(), kQtOptionsJoined.end(),
                    [&](std::string_view prefix) { return option.starts_with(prefix); }))
        return ToolkitOption{option, false};
    return std::nullopt;
}

bool asksForHelp(std::string_view) {
    return false;
}

std::string_view toolkitOptionsHelp() {
    return "Qt's standard options (-platform, -display, -style, ...) go to Qt.\n";
}

std::string moreHelp(std::string_view programName) {
    return "More in the manual page: man " + std::string(programName) + "\n";
}

} // namespace command_line_platform

// The overload with streams does the work; this one passes the process's own.
std::optional<int> answerCommandLine(const CommandLine& commandLine, const ProgramUsage& usage) {
    return answerCommandLine(commandLine, usage, stdout, stderr);
}

} // namespace zvu::platform
