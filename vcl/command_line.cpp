/*
 * Turns a program's arguments into a request and answers those that end it before it runs.
 * parseCommandLine fills a CommandLine, commandLineAnswer makes the text, the choice of stream and
 * the exit code from it, and answerCommandLine prints that and returns the code. An empty result
 * from the last two means the program goes on. Parsing and answering need the same ProgramUsage,
 * since its unattendedHelp decides both whether --unattended is accepted and whether the help
 * shows it.
 */
#include "command_line.h"

#include "command_line_platform.h"
#include "config_dir.h"
#include "version.h"

#include <algorithm>
#include <string_view>

namespace zvu::platform {

namespace {

// Lines after the first moved right by columns spaces.
std::string indented(std::string_view lines, std::size_t columns) {
    std::string result;
    for (std::size_t at = 0; at < lines.size();) {
        // One past the line feed, or the end of the text when none is left: "a\nb" gives "a\n",
        // then "b". The loop is not entered for empty text, so size() - 1 cannot wrap.
        const std::size_t end = std::min(lines.find('\n', at), lines.size() - 1) + 1;
        if (at > 0)
            result.append(columns, ' ');
        result.append(lines.substr(at, end - at));
        at = end;
    }
    return result;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    return parseCommandLine(argc, argv, ProgramUsage{"", "", ""});
}

CommandLine parseCommandLine(int argc, const char* const* argv, const ProgramUsage& usage) {
    CommandLine result;
    // The first request other than Run ends the loop: after "--help" the remaining arguments are
    // not looked at, not even to refuse them.
    for (int i = 1; i < argc && result.request == CommandLine::Request::Run; ++i) {
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        // Where the program has no unattendedHelp, the option gets no special treatment and falls
        // through to the checks below, down to the refusal.
        if (argument == "--unattended" && usage.unattendedHelp != nullptr) {
            result.unattended = true;
            continue;
        }
        if (argument == "--help" || command_line_platform::asksForHelp(argument)) {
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
                // Stepping i here keeps the value from being read as an argument of its own.
                // Values of toolkit options other than these two are skipped without being kept.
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
        const bool unattended = usage.unattendedHelp != nullptr;
        std::string text = "Usage: " + name + (unattended ? " [--unattended]" : "") +
                           " [--help | --version]\n\n" + usage.description + "\n";
        // The option column is 2 + 12 + 2 = 16 wide, so the later lines of unattendedHelp align
        // under its first. That text has to end in a line feed, or the --help entry would continue
        // its last line.
        if (unattended)
            text += "  --unattended  " + indented(usage.unattendedHelp, 16) +
                    "  --help        show this text and exit\n"
                    "  --version     show the version and exit\n";
        else
            text += "  --help     show this text and exit\n"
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
    // Flushed so that the text is out before the caller acts on the exit code.
    std::fflush(stream);
    return answer->exitCode;
}

} // namespace zvu::platform
