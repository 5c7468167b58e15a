#include "command_line.h"

#include "config_dir.h"

#include <algorithm>
#include <array>
#include <string_view>

#ifndef ZVU_VERSION
#error "ZVU_VERSION must be defined by the build"
#endif

namespace zvu::platform {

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

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    for (int i = 1; i < argc && result.request == CommandLine::Request::Run; ++i) {
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (argument == "--help") {
            result.request = CommandLine::Request::Help;
            continue;
        }
        if (argument == "--version") {
            result.request = CommandLine::Request::Version;
            continue;
        }
        // Qt reads "--platform" as "-platform".
        std::string_view option = argument;
        if (option.substr(0, 2) == "--")
            option.remove_prefix(1);
        if (contains(kQtFlags, option))
            continue;
        if (contains(kQtOptionsWithValue, option)) {
            // Qt ignores the option when its value is missing.
            if (i + 1 < argc) {
                const std::string value = argv[++i] != nullptr ? argv[i] : "";
                if (option == "-platform")
                    result.platform = value;
                else if (option == "-display")
                    result.display = value;
            }
            continue;
        }
        if (std::any_of(kQtOptionsJoined.begin(), kQtOptionsJoined.end(),
                        [&](std::string_view prefix) { return option.starts_with(prefix); }))
            continue;
        result.request = CommandLine::Request::Refuse;
        result.refused = std::string(argument);
    }
    return result;
}

std::optional<int> answerCommandLine(const CommandLine& commandLine, const ProgramUsage& usage,
                                     std::FILE* out, std::FILE* err) {
    switch (commandLine.request) {
    case CommandLine::Request::Run:
        return std::nullopt;
    case CommandLine::Request::Help: {
        // Only the path is worked out: the file itself is not looked at.
        const std::string settings = resolveProfilePath("ZVU.INI").string();
        std::fprintf(out,
                     "Usage: %s [--help | --version]\n\n%s\n"
                     "  --help     show this text and exit\n"
                     "  --version  show the version and exit\n"
                     "Qt's standard options (-platform, -display, -style, ...) go to Qt.\n\n"
                     "Settings: %s\n\n"
                     "Exit codes:\n%s\n"
                     "More in the manual page: man %s\n",
                     usage.name, usage.description, settings.c_str(), usage.exitCodes, usage.name);
        std::fflush(out);
        return 0;
    }
    case CommandLine::Request::Version:
        std::fprintf(out, "%s (zvu) %s\n", usage.name, ZVU_VERSION);
        std::fflush(out);
        return 0;
    case CommandLine::Request::Refuse:
        std::fprintf(err, "%s: unknown option '%s'\nTry '%s --help' for more information.\n",
                     usage.name, commandLine.refused.c_str(), usage.name);
        std::fflush(err);
        return kExitUsage;
    }
    return std::nullopt;
}

} // namespace zvu::platform
