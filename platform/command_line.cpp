/*
 * Turns argv into a CommandLine, and that into the text to show, if any. parseCommandLine goes
 * through the arguments once, trying the program's own options before the toolkit's, and stops at
 * the first request for help or version or the first refusal. commandLineAnswer gives nothing for
 * a run, so the program can go on, and a text with an exit code for the other requests. Parsing
 * and help text read the same ProgramUsage, so an option added there is both accepted and listed.
 */
#include "platform/command_line.h"

#include "platform/config_dir.h"
#include "version.h"

#include <algorithm>

namespace zvu::platform {

namespace {

// --help stays within 79 columns; an option's text starts at most here.
constexpr std::size_t kWidth = 79;
constexpr std::size_t kMaxTextColumn = 20;

// Lines after the first moved right by columns spaces.
std::string indented(std::string_view lines, std::size_t columns) {
    std::string result;
    for (std::size_t at = 0; at < lines.size();) {
        // Without a final '\n' find gives npos and size() - 1 takes its place, so end is the size.
        // Empty input never gets here, where that subtraction would wrap.
        const std::size_t end = std::min(lines.find('\n', at), lines.size() - 1) + 1;
        if (at > 0)
            result.append(columns, ' ');
        result.append(lines.substr(at, end - at));
        at = end;
    }
    return result;
}

// "  term  text", the text at column, or on the next line when term reaches it.
std::string entry(const std::string& term, std::string_view text, std::size_t column) {
    std::string line(2, ' ');
    line += term;
    // At least one blank must part term and text: at column 20 a term of 17 characters still fits,
    // one of 18 sends the text to the next line.
    if (line.size() + 1 > column) {
        line += '\n';
        line.append(column, ' ');
    } else {
        line.append(column - line.size(), ' ');
    }
    return line + indented(text, column);
}

std::string spelled(const CommandOption& option) {
    std::string text(option.name);
    if (!option.valueName.empty()) {
        text += ' ';
        text += option.valueName;
    }
    return text;
}

// The options on one line, or on as many as they need, each after the first under the first
// option; --help and --version join them only when all fit on one line.
std::string usageLines(const ProgramUsage& usage) {
    const std::string start = "Usage: " + usage.name;
    std::string lines;
    std::string line = start;
    for (const CommandOption& option : usage.options) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + string.
        std::string item(1, '[');
        item += spelled(option);
        item += option.repeatable ? "]..." : "]";
        // The first option stays beside the name however long it is; a break there would leave the
        // usage line without options.
        if (line.size() > start.size() && line.size() + 1 + item.size() > kWidth) {
            lines += line + "\n";
            line.assign(start.size(), ' ');
        }
        line += " " + item;
    }
    const std::string questions = "--help | --version";
    // The 3 are a blank and two brackets: with the 18 characters of questions, line may be 58 long
    // at most.
    if (lines.empty() && line.size() + questions.size() + 3 <= kWidth)
        return line + " [" + questions + "]\n";
    return lines + line + "\n       " + usage.name + " " + questions + "\n";
}

std::string optionLines(const ProgramUsage& usage) {
    std::vector<CommandOption> options = usage.options;
    // Added to a copy for the listing only; parseCommandLine knows these two by itself.
    options.push_back({"--help", {}, "show this text and exit\n"});
    options.push_back({"--version", {}, "show the version and exit\n"});
    std::size_t longest = 0;
    for (const CommandOption& option : options)
        longest = std::max(longest, spelled(option).size());
    // Two blanks before the longest term and two after it: 12 characters give column 16, and from
    // 16 on the limit of 20 holds.
    const std::size_t column = std::min(2 + longest + 2, kMaxTextColumn);
    std::string text;
    for (const CommandOption& option : options)
        text += entry(spelled(option), option.help, column);
    return text;
}

std::string exitCodeLines(const std::vector<ExitCodeHelp>& exitCodes) {
    std::size_t widest = 0;
    for (const ExitCodeHelp& line : exitCodes)
        for (const int code : line.codes)
            widest = std::max(widest, std::to_string(code).size());
    std::string text;
    for (const ExitCodeHelp& line : exitCodes) {
        std::string codes;
        for (const int code : line.codes)
            codes += (codes.empty() ? "" : ", ") + std::to_string(code);
        text += entry(codes, line.meaning, 2 + widest + 2);
    }
    return text;
}

// Starts from an empty result, so options accepted before the bad argument are not handed on.
CommandLine refused(std::string reason) {
    CommandLine result;
    result.request = CommandLine::Request::Refuse;
    result.refusal = std::move(reason);
    return result;
}

} // namespace

bool CommandLine::has(std::string_view name) const {
    return std::any_of(given.begin(), given.end(),
                       [&](const Given& option) { return option.name == name; });
}

std::vector<std::string> CommandLine::values(std::string_view name) const {
    std::vector<std::string> result;
    for (const Given& option : given)
        if (option.name == name)
            result.push_back(option.value);
    return result;
}

// The last of several wins. An option that came without its value was never recorded, so it counts
// as absent.
std::optional<std::string> CommandLine::toolkitValue(std::string_view name) const {
    std::optional<std::string> result;
    for (const Given& option : toolkitGiven)
        if (option.name == name)
            result = option.value;
    return result;
}

CommandLine parseCommandLine(int argc, const char* const* argv, const ProgramUsage& usage) {
    CommandLine result;
    for (int i = 1; i < argc; ++i) {
        // A null entry reads as an empty argument, since a string must not be built from null.
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        if (argument == "--help" || asksForHelpTheSystemWay(argument)) {
            result.request = CommandLine::Request::Help;
            return result;
        }
        if (argument == "--version") {
            result.request = CommandLine::Request::Version;
            return result;
        }
        // An option of the program, its value in the next argument or after '='.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
        // "--name=a=b" is cut at the first '=', leaving "a=b" as the value; with equals at npos
        // the whole argument is the name.
        const std::string name = argument.substr(0, equals);
        const auto option =
            std::find_if(usage.options.begin(), usage.options.end(),
                         [&](const CommandOption& known) { return known.name == name; });
        // An '=' after an option that takes no value does not match here; unless the toolkit
        // claims the argument, it is refused below.
        if (option != usage.options.end() &&
            (equals == argument.npos || !option->valueName.empty())) {
            std::string value;
            // The next argument is taken whatever it looks like, so "--help" right after such an
            // option is its value, not a request.
            if (!option->valueName.empty()) {
                if (equals != argument.npos)
                    value = argument.substr(equals + 1);
                else if (i + 1 < argc && argv[i + 1] != nullptr)
                    value = argv[++i];
                else
                    return refused("option '" + name + "' needs a value");
            }
            // Runs for options without a value too, on an empty string; a text it returns becomes
            // the refusal.
            if (option->check)
                if (auto refusal = option->check(value))
                    return refused(std::move(*refusal));
            result.given.push_back({name, std::move(value)});
            continue;
        }
        if (usage.toolkit.option)
            if (const auto toolkitOption = usage.toolkit.option(argument)) {
                // The toolkit ignores the option when its value is missing.
                if (toolkitOption->takesValue && i + 1 < argc) {
                    const std::string value = argv[++i] != nullptr ? argv[i] : "";
                    result.toolkitGiven.push_back({std::string(toolkitOption->name), value});
                }
                continue;
            }
        // Only with wordsAreArguments set is a leftover without a leading '-' called an argument;
        // otherwise every leftover is an unknown option.
        const bool isOption = !usage.wordsAreArguments || argument.starts_with("-");
        return refused((isOption ? "unknown option '" : "unexpected argument '") + argument + "'");
    }
    return result;
}

std::optional<CommandLineAnswer> commandLineAnswer(const CommandLine& commandLine,
                                                   const ProgramUsage& usage) {
    switch (commandLine.request) {
    case CommandLine::Request::Run:
        return std::nullopt;
    case CommandLine::Request::Help: {
        // The toolkit's help follows the option lines with no blank line between, so both read as
        // one list.
        std::string text = usageLines(usage) + "\n" + usage.description + "\n" +
                           optionLines(usage) + usage.toolkit.help + "\n";
        if (usage.notes)
            text += usage.notes() + "\n";
        text += "Exit codes:\n" + exitCodeLines(usage.exitCodes);
        if (!usage.toolkit.moreHelp.empty())
            text += "\n" + usage.toolkit.moreHelp;
        return CommandLineAnswer{text, false, kExitSuccess};
    }
    case CommandLine::Request::Version:
        return CommandLineAnswer{usage.name + " (zvu) " ZVU_VERSION "\n", false, kExitSuccess};
    case CommandLine::Request::Refuse:
        // shownText, when set, is given the reason alone; the program's name and the hint are
        // added around its result.
        return CommandLineAnswer{
            usage.name + ": " +
                (usage.shownText ? usage.shownText(commandLine.refusal) : commandLine.refusal) +
                "\nTry '" + usage.name + " --help' for more information.\n",
            true, kExitUsage};
    }
    return std::nullopt;
}

// Ends its own line, so the newline commandLineAnswer adds after notes leaves a blank line before
// the exit codes.
std::string settingsNote() {
    return "Settings: " + resolveProfilePath("ZVU.INI").string() + "\n";
}

} // namespace zvu::platform
