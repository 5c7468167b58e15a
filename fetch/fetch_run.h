#pragma once

#include "fetch/fetch_command_line.h"
#include "fetch/source_fetch.h"
#include "platform/clock.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace zvu::fetch {

// What a run takes from its surroundings, so a test can give its own.
struct FetchEnvironment {
    platform::Clock& clock;
    HttpGet http;
    std::filesystem::path cacheDirectory;
    std::string settingsFileName; // bare, resolved in the config directory: "ZVU.INI"
    std::optional<std::string> extraCaFile;
    std::ostream& out;
    std::ostream& err;
    // How long the daily service lets a pass run (systemd's TimeoutStartSec), when there is
    // one to warn of.
    std::optional<std::chrono::minutes> dailyPassLimit = std::nullopt;
};

// One run: the settings (the command line's sources and satellites replacing theirs), the
// element directory checked before any source is asked, every source fetched and checked,
// the sets merged and chosen, and the element file written unless it would repeat the
// newest one, is the file on the box already (LastFile), or would hold no more than half
// of the newest one's sets (unless allowed). One line per source and the result on out;
// problems on err, every byte from outside escaped. Gives the exit code.
int runFetch(const FetchCommandLine& commandLine, const FetchEnvironment& environment);

} // namespace zvu::fetch
