#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zvu::fetch {

// What zvufetch's arguments ask for.
struct FetchCommandLine {
    enum class Request { Run, Help, Version, Refuse };
    Request request = Request::Run;
    std::string refusal; // the one-line reason (Request::Refuse)

    std::vector<std::string> sources; // --source, in order
    // --satellites, as catalogue keys; an empty list there leaves satellites empty.
    bool satellitesGiven = false;
    std::optional<std::vector<std::string>> satellites;
    bool force = false;
    bool dryRun = false;
    bool allowShrink = false; // write even far fewer sets than the newest file holds
};

// --source URL (repeatable), --satellites LIST, --force, --dry-run, --allow-shrink, --help,
// --version; the
// options taking a value also as --option=VALUE. With acceptSlashQuestion (Windows) "/?"
// asks for help too. Anything else is refused; the first question or refusal decides.
FetchCommandLine parseFetchCommandLine(int argc, const char* const* argv, bool acceptSlashQuestion);

constexpr int kExitUsage = 64;

// The answer to a question or a refusal: its text (lines ending in '\n'), whether it goes to
// standard error, and the exit code. Nothing when the program is to run.
struct FetchAnswer {
    std::string text;
    bool isError = false;
    int exitCode = 0;
};
std::optional<FetchAnswer> answerFetchCommandLine(const FetchCommandLine& commandLine,
                                                  const std::string& settingsPath,
                                                  const std::string& cachePath);

} // namespace zvu::fetch
