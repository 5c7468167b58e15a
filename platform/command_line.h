#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line of every program, with no window toolkit: a program describes its options
// and exit codes in one table, and the same table answers --help, --version and a typing
// error. Read before any window, file or port is opened, so that a question or a typing error
// never touches one.
namespace zvu::platform {

// The exit codes that every program shares.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 64; // a bad command line (EX_USAGE)

// An option of a program: a flag, or one with a value in the next argument or after '='
// ("--source URL", "--source=URL").
struct CommandOption {
    std::string_view name;      // "--source"
    std::string_view valueName; // "URL" in --help; empty for a flag
    std::string help;           // lines ending with '\n'
    bool repeatable = false;    // "[--source URL]..." in the usage line
    // The refusal of a value, one line; nothing when the value is good.
    std::function<std::optional<std::string>(const std::string&)> check = {};
};

// A line of the exit codes in --help: the codes that share a meaning.
struct ExitCodeHelp {
    std::vector<int> codes;
    std::string meaning; // lines ending with '\n'
};

// An option the window toolkit takes up itself.
struct ToolkitOption {
    std::string_view name; // in its one-dash spelling: "-platform"
    bool takesValue;       // the next argument is its value
};

// What the window toolkit adds to a program's command line.
struct CommandLineToolkit {
    // The toolkit's option that an argument is, or nothing.
    std::function<std::optional<ToolkitOption>(std::string_view)> option = {};
    std::string help;     // after the options, lines ending with '\n'
    std::string moreHelp; // the last paragraph, lines ending with '\n'
};

// What a program says about itself.
struct ProgramUsage {
    std::string name;                   // "zvupdate"
    std::string description;            // what it does, lines ending with '\n'
    std::vector<CommandOption> options; // besides --help and --version
    // Paragraphs before the exit codes, lines ending with '\n'; worked out only for --help.
    std::function<std::string()> notes = {};
    std::vector<ExitCodeHelp> exitCodes;
    // Whether a refused word that does not start with '-' is called an argument rather than
    // an option.
    bool wordsAreArguments = false;
    // How text from outside the program (the argument a refusal names) is shown; as it is when
    // empty.
    std::function<std::string(std::string_view)> shownText = {};
    CommandLineToolkit toolkit = {};
};

// What the arguments ask for.
struct CommandLine {
    enum class Request { Run, Help, Version, Refuse };
    Request request = Request::Run;
    std::string refusal; // the one-line reason (Request::Refuse): "unknown option '-h'"

    // The program's options as given, in order.
    struct Given {
        std::string name;
        std::string value; // empty for a flag
    };
    std::vector<Given> given;
    // The toolkit's options that took a value, by their one-dash name.
    std::vector<Given> toolkitGiven;

    bool has(std::string_view name) const;
    std::vector<std::string> values(std::string_view name) const;
    // The last value of a toolkit option (the toolkit takes the last one too).
    std::optional<std::string> toolkitValue(std::string_view name) const;
};

// No argument runs the program. --help and --version are every program's (on Windows "/?"
// too); the usage's options and the toolkit's are taken; anything else is refused. The first
// of --help, --version or a refusal decides.
CommandLine parseCommandLine(int argc, const char* const* argv, const ProgramUsage& usage);

// The answer to --help, --version or a refusal: its text, whether it reports an error, and
// the exit code. Nothing when the program is to run.
struct CommandLineAnswer {
    std::string text; // lines ending with '\n'
    bool isError;
    int exitCode;
};
std::optional<CommandLineAnswer> commandLineAnswer(const CommandLine& commandLine,
                                                   const ProgramUsage& usage);

// "Settings: <the settings file>\n", for a program's notes; the file itself is not looked at.
std::string settingsNote();

// What the operating system adds: whether an argument is its own way of asking for help
// ("/?" on Windows), and what the exit codes of a stop by a signal or a console event mean.
bool asksForHelpTheSystemWay(std::string_view argument);
std::string stopExitCodesHelp();

} // namespace zvu::platform
