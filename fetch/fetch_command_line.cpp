/*
 * Declares the command line of zvufetch and turns its parsed arguments into the settings of one
 * run. The usage table carries the help text, the exit codes and a check for each option that
 * takes a value; a check returns the message to show, or nothing when the value will do. The
 * parsed command line then goes to fetchRun, which looks the options up by the same spelling as in
 * the table, so a renamed option must change in both places. Nothing is fetched or written here;
 * runFetch acts on the result.
 */
#include "fetch/fetch_command_line.h"

#include "fetch/fetch_settings.h"
#include "fetch/printable_text.h"
#include "platform/config_dir.h"
#include "settings/settings_names.h"
#include "version.h"

namespace zvu::fetch {

namespace {

std::optional<std::string> checkSource(const std::string& url) {
    if (url.empty())
        return "option '--source' needs a URL";
    return std::nullopt;
}

// Only the error of the parse is used here; fetchRun parses the list again to get the catalogue
// keys.
std::optional<std::string> checkSatellites(const std::string& list) {
    if (const SatelliteList satellites = parseSatelliteList(list); satellites.error)
        return "--satellites: " + *satellites.error;
    return std::nullopt;
}

// The paths come from the environment, so they are shown escaped as every other such text.
std::string notes() {
    // Both paths are resolved when the function is called, so the text shows the places in force
    // for that environment.
    return "Settings: " +
           printableText(platform::resolveProfilePath(settings::kFileName).string()) +
           "\nCache:    " + printableText(platform::cacheDirectory().string()) +
           "\n\n"
           "ZVU_FETCH_CA_FILE names an extra CA bundle (PEM) to trust, for\n"
           "testing against a server with a private CA.\n";
}

} // namespace

platform::ProgramUsage fetchUsage() {
    return {
        .name = "zvufetch",
        .description =
            "Fetches element sets from the sources (two-line sets, or orbit mean-elements\n"
            "messages as CSV or JSON, told by their content), checks and merges them, and\n"
            "writes orbs<DDD>n.ele (DDD: today's UTC day of the year) into the element\n"
            "directory (File/PathKepler), where the next zvupdate pass finds it. Sources\n"
            "and the choice of satellites come from [Fetch] in the settings, the names the\n"
            "box knows from [Names] (\"7530=AO-07\") and the newest element file.\n",
        .options =
            {
                {"--source", "URL", "fetch from URL; repeatable; replaces Source1, Source2, ...\n",
                 true, checkSource},
                {"--satellites", "LIST",
                 "keep only these catalogue numbers (\"7530,14781,T0446\");\n"
                 "replaces Satellites\n",
                 false, checkSatellites},
                {"--force", {}, "ask the sources even within two hours of their last answer\n"},
                {"--dry-run",
                 {},
                 "fetch and check, list the sets with their names and where\n"
                 "each name comes from, write nothing\n"},
                {"--allow-shrink",
                 {},
                 "write the sets even when they are half or fewer of those\n"
                 "in the newest element file\n"},
            },
        .notes = notes,
        .exitCodes =
            {
                {{kExitWritten}, "a new element file was written, or none was needed or allowed\n"},
                {{kExitCannotWrite},
                 "no element file can be written (PathKepler missing, absent or read-only,\n"
                 "Satellites malformed, the write failed)\n"},
                {{kExitNoSource}, "no source could be fetched\n"},
                {{kExitNoValidSet},
                 "no valid element set, none of the chosen satellites, or half or fewer\n"
                 "of the newest file's sets (see --allow-shrink); nothing written\n"},
                {{kExitUsage}, "a bad command line\n"},
            },
        .wordsAreArguments = true,
        .shownText = printableText,
    };
}

FetchCommandLine fetchRun(const platform::CommandLine& commandLine) {
    FetchCommandLine run;
    // Stays empty without the option, and runFetch then falls back on the sources of the settings.
    run.sources = commandLine.values("--source");
    if (const auto lists = commandLine.values("--satellites"); !lists.empty()) {
        // An empty list asks for every set, as an empty setting does.
        run.satellitesGiven = true;
        // The last list wins and lists are not joined: "--satellites 7530 --satellites 14781"
        // keeps 14781 alone. A parse error is not looked at here, so the list must have passed
        // checkSatellites before.
        run.satellites = parseSatelliteList(lists.back()).catalogues;
    }
    run.force = commandLine.has("--force");
    // Besides writing no element file, runFetch then leaves the cached copies as they are, neither
    // dropping nor storing any.
    run.dryRun = commandLine.has("--dry-run");
    // Lifts the limit in judgeAndWrite: against 100 chosen sets in the newest file, 50 are refused
    // without it and 51 are written.
    run.allowShrink = commandLine.has("--allow-shrink");
    return run;
}

} // namespace zvu::fetch
