#include "fetch_command_line.h"

#include "config_dir.h"
#include "fetch_settings.h"

namespace zvu::fetch {

namespace {

std::optional<std::string> checkSource(const std::string& url) {
    if (url.empty())
        return "option '--source' needs a URL";
    return std::nullopt;
}

std::optional<std::string> checkSatellites(const std::string& list) {
    if (const SatelliteList satellites = parseSatelliteList(list); satellites.error)
        return "--satellites: " + *satellites.error;
    return std::nullopt;
}

std::string notes() {
    return platform::settingsNote() + "Cache:    " + platform::cacheDirectory().string() +
           "\n\n"
           "ZVU_FETCH_CA_FILE names an extra CA bundle (PEM) to trust, for\n"
           "testing against a server with a private CA.\n";
}

} // namespace

platform::ProgramUsage fetchUsage() {
    return {
        .name = "zvufetch",
        .description =
            "Fetches element sets in the two-line form from the sources, checks and merges\n"
            "them, and writes orbs<DDD>n.ele (DDD: today's UTC day of the year) into the\n"
            "element directory (File/PathKepler), where the next zvupdate pass finds it.\n"
            "Sources and the choice of satellites come from [Fetch] in the settings.\n",
        .options =
            {
                {"--source", "URL", "fetch from URL; repeatable; replaces Source1, Source2, ...\n",
                 true, checkSource},
                {"--satellites", "LIST",
                 "keep only these catalogue numbers (\"7530,14781\");\nreplaces Satellites\n",
                 false, checkSatellites},
                {"--force", {}, "ask the sources even within two hours of their last answer\n"},
                {"--dry-run", {}, "fetch and check, say what would be written, write nothing\n"},
            },
        .notes = notes,
        .exitCodes =
            {
                {{kExitWritten}, "a new element file was written, or none was needed\n"},
                {{kExitCannotWrite},
                 "no element file can be written (PathKepler missing, absent or read-only)\n"},
                {{kExitNoSource}, "no source could be fetched\n"},
                {{kExitNoValidSet}, "the sources answered, but with no valid element set\n"},
                {{kExitUsage}, "a bad command line\n"},
            },
        .wordsAreArguments = true,
    };
}

FetchCommandLine fetchRun(const platform::CommandLine& commandLine) {
    FetchCommandLine run;
    run.sources = commandLine.values("--source");
    if (const auto lists = commandLine.values("--satellites"); !lists.empty()) {
        // An empty list asks for every set, as an empty setting does.
        run.satellitesGiven = true;
        run.satellites = parseSatelliteList(lists.back()).catalogues;
    }
    run.force = commandLine.has("--force");
    run.dryRun = commandLine.has("--dry-run");
    return run;
}

} // namespace zvu::fetch
