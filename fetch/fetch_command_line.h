#pragma once

#include "platform/command_line.h"

#include <optional>
#include <string>
#include <vector>

namespace zvu::fetch {

// zvufetch's exit codes; fetchUsage's --help lists them.
enum FetchExitCode : int {
    kExitWritten = platform::kExitSuccess, // a new element file, or none was needed
    kExitCannotWrite = 2,
    kExitNoSource = 3,
    kExitNoValidSet = 4,
    kExitUsage = platform::kExitUsage,
};

// --source URL (repeatable), --satellites LIST, --force, --dry-run, --allow-shrink; the
// options taking a value also as --option=VALUE. A source must not be empty and the list must
// name catalogue numbers; every other argument is refused.
platform::ProgramUsage fetchUsage();

// What zvufetch's arguments ask of a run.
struct FetchCommandLine {
    std::vector<std::string> sources; // --source, in order
    // --satellites (the last one), as catalogue keys; an empty list there leaves satellites
    // empty.
    bool satellitesGiven = false;
    std::optional<std::vector<std::string>> satellites;
    bool force = false;
    bool dryRun = false;
    bool allowShrink = false; // write even far fewer sets than the newest file holds
};

// The run a command line of fetchUsage's options asks for.
FetchCommandLine fetchRun(const platform::CommandLine& commandLine);

} // namespace zvu::fetch
