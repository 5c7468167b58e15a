#include "command_line.h"

#include "command_line_platform.h"
#include "config_dir.h"

#include <string_view>

#ifndef ZVU_VERSION
#error "ZVU_VERSION must be defined by the build"
#endif

namespace zvu::platform {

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
        if (const auto option = command_line_platform::toolkitOption(argument)) {
            // The toolkit ignores the option when its value is missing.
            if (option->takesValue && i + 1 < argc) {
                const std::string value = argv[++i] != nullptr ? argv[i] : "";
                if (option->name == "-platform")
                    result.platform = value;
                else if (option->name == "-display")
                    result.display = value;
            }
            continue;
        }
        result.request = CommandLine::Request::Refuse;
        result.refused = std::string(argument);
    }
    return result;
}

std::optional<CommandLineAnswer> commandLineAnswer(const CommandLine& commandLine,
                                                   const ProgramUsage& usage) {
    const std::string name = usage.name;
    switch (commandLine.request) {
    case CommandLine::Request::Run:
        return std::nullopt;
    case CommandLine::Request::Help: {
        // Only the path is worked out: the file itself is not looked at.
        const std::string settings = resolveProfilePath("ZVU.INI").string();
        std::string text = "Usage: " + name + " [--help | --version]\n\n" + usage.description +
                           "\n"
                           "  --help     show this text and exit\n"
                           "  --version  show the version and exit\n";
        text += command_line_platform::toolkitOptionsHelp();
        text += "\nSettings: " + settings + "\n\nExit codes:\n" + usage.exitCodes;
        if (const std::string more = command_line_platform::moreHelp(name); !more.empty())
            text += "\n" + more;
        return CommandLineAnswer{text, false, 0};
    }
    case CommandLine::Request::Version:
        return CommandLineAnswer{name + " (zvu) " ZVU_VERSION "\n", false, 0};
    case CommandLine::Request::Refuse:
        return CommandLineAnswer{name + ": unknown option '" + commandLine.refused + "'\nTry '" +
                                     name + " --help' for more information.\n",
                                 true, kExitUsage};
    }
    return std::nullopt;
}

std::optional<int> answerCommandLine(const CommandLine& commandLine, const ProgramUsage& usage,
                                     std::FILE* out, std::FILE* err) {
    const auto answer = commandLineAnswer(commandLine, usage);
    if (!answer)
        return std::nullopt;
    std::FILE* stream = answer->isError ? err : out;
    std::fputs(answer->text.c_str(), stream);
    std::fflush(stream);
    return answer->exitCode;
}

} // namespace zvu::platform
