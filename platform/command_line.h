#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace zvu::platform {

// What the arguments ask for. Read before the QApplication exists, so that a question
// (--help, --version) or a typing error never opens a window, a file or a port.
struct CommandLine {
    enum class Request { Run, Help, Version, Refuse };
    Request request = Request::Run;
    // The argument refused (Request::Refuse).
    std::string refused;
    // Qt's own -platform and -display options, which Qt takes up itself when it starts;
    // they say which display the program is to use.
    std::optional<std::string> platform;
    std::optional<std::string> display;
    // --unattended, for a program that has it: no boxes, whatever the display.
    bool unattended = false;
};

// What a program says about itself in --help and --version.
struct ProgramUsage {
    const char* name;        // "zvupdate"
    const char* description; // what it does, lines ending with '\n'
    const char* exitCodes;   // its exit codes, lines ending with '\n'
    // Whether the program takes --unattended, and what --help says of it (lines ending with
    // '\n', the first after the option's name).
    const char* unattendedHelp = nullptr;
};

// No argument runs the program. --help and --version are ours (on Windows "/?" too), and
// --unattended where the usage has it; the window toolkit's own options are left to it (Qt's
// -platform, -display, -style, -geometry, -reverse, ...; also spelled with "--"; Win32 has
// none); anything else is refused. The first of --help, --version or a refused argument
// decides.
CommandLine parseCommandLine(int argc, const char* const* argv, const ProgramUsage& usage);
// The same for a program without --unattended.
CommandLine parseCommandLine(int argc, const char* const* argv);

constexpr int kExitUsage = 64; // a bad command line (EX_USAGE)

// The answer to --help, --version or a refused argument: its text, whether it reports an
// error, and the exit code. Nothing when the program is to run.
struct CommandLineAnswer {
    std::string text; // lines ending with '\n'
    bool isError;
    int exitCode;
};
std::optional<CommandLineAnswer> commandLineAnswer(const CommandLine& commandLine,
                                                   const ProgramUsage& usage);

// Answers --help and --version on out and a refused argument on err. Gives the exit code
// when the program is to end now, or nothing when it is to run.
std::optional<int> answerCommandLine(const CommandLine& commandLine, const ProgramUsage& usage,
                                     std::FILE* out, std::FILE* err);

// The same, shown as the platform's programs show it: on standard output and standard error
// (Windows: when started from a console or with them redirected, else in a message box
// captioned with the program name).
std::optional<int> answerCommandLine(const CommandLine& commandLine, const ProgramUsage& usage);

} // namespace zvu::platform
