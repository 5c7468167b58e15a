#pragma once

#include "clock.h"
#include "fetch_command_line.h"
#include "source_fetch.h"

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
};

// One run: the settings (the command line's sources and satellites replacing theirs), the
// element directory checked before any source is asked, every source fetched and checked,
// the sets merged and chosen, and the element file written unless it would repeat the
// newest one. One line per source and the result on out; problems on err. Gives the exit
// code.
int runFetch(const FetchCommandLine& commandLine, const FetchEnvironment& environment);

} // namespace zvu::fetch
