#include "fetch_command_line.h"

#include "fetch_settings.h"
#include "printable_text.h"
#include "version.h"

#include <string_view>

namespace zvu::fetch {

namespace {

constexpr const char* kUsage =
    "Usage: zvufetch [--source URL]... [--satellites LIST] [--force] [--dry-run]\n"
    "                [--allow-shrink]\n"
    "       zvufetch --help | --version\n"
    "\n"
    "Fetches element sets from the sources (two-line sets, or orbit mean-elements\n"
    "messages as CSV or JSON, told by their content), checks and merges them, and\n"
    "writes orbs<DDD>n.ele (DDD: today's UTC day of the year) into the element\n"
    "directory (File/PathKepler), where the next zvupdate pass finds it. Sources\n"
    "and the choice of satellites come from [Fetch] in the settings, the names the\n"
    "box knows from [Names] (\"7530=AO-07\") and the newest element file.\n"
    "\n"
    "  --source URL      fetch from URL; repeatable; replaces Source1, Source2, ...\n"
    "  --satellites LIST keep only these catalogue numbers (\"7530,14781,T0446\");\n"
    "                    replaces Satellites\n"
    "  --force           ask the sources even within two hours of their last answer\n"
    "  --dry-run         fetch and check, list the sets with their names and where\n"
    "                    each name comes from, write nothing\n"
    "  --allow-shrink    write the sets even when they are half or fewer of those\n"
    "                    in the newest element file\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n";

constexpr const char* kExitCodes =
    "Exit codes:\n"
    "  0   a new element file was written, or none was needed or allowed\n"
    "  2   no element file can be written (PathKepler missing, absent or read-only,\n"
    "      Satellites malformed, the write failed)\n"
    "  3   no source could be fetched\n"
    "  4   no valid element set, none of the chosen satellites, or half or fewer\n"
    "      of the newest file's sets (see --allow-shrink); nothing written\n"
    "  64  a bad command line\n";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

FetchCommandLine refuse(std::string reason) {
    FetchCommandLine result;
    result.request = FetchCommandLine::Request::Refuse;
    result.refusal = std::move(reason);
    return result;
}

} // namespace

FetchCommandLine parseFetchCommandLine(int argc, const char* const* argv,
                                       bool acceptSlashQuestion) {
    FetchCommandLine result;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (argument == "--help" || (acceptSlashQuestion && argument == "/?")) {
            result.request = FetchCommandLine::Request::Help;
            return result;
        }
        if (argument == "--version") {
            result.request = FetchCommandLine::Request::Version;
            return result;
        }
        if (argument == "--force") {
            result.force = true;
            continue;
        }
        if (argument == "--dry-run") {
            result.dryRun = true;
            continue;
        }
        if (argument == "--allow-shrink") {
            result.allowShrink = true;
            continue;
        }
        // An option with its value, in the next argument or after '='.
        std::optional<std::string> value;
        std::string_view name = argument;
        if (const std::size_t equals = argument.find('=');
            startsWith(argument, "--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = std::string(argument.substr(equals + 1));
        }
        if (name != "--source" && name != "--satellites")
            return refuse(
                (startsWith(argument, "-") ? "unknown option '" : "unexpected argument '") +
                std::string(argument) + "'");
        if (!value) {
            if (i + 1 >= argc || argv[i + 1] == nullptr)
                return refuse("option '" + std::string(name) + "' needs a value");
            value = argv[++i];
        }
        if (name == "--source") {
            if (value->empty())
                return refuse("option '--source' needs a URL");
            result.sources.push_back(*value);
            continue;
        }
        const SatelliteList list = parseSatelliteList(*value);
        if (list.error)
            return refuse("--satellites: " + *list.error);
        // An empty list asks for every set, as an empty setting does.
        result.satellitesGiven = true;
        result.satellites = list.catalogues;
    }
    return result;
}

std::optional<FetchAnswer> answerFetchCommandLine(const FetchCommandLine& commandLine,
                                                  const std::string& settingsPath,
                                                  const std::string& cachePath) {
    switch (commandLine.request) {
    case FetchCommandLine::Request::Run:
        return std::nullopt;
    case FetchCommandLine::Request::Help:
        return FetchAnswer{std::string(kUsage) + "\nSettings: " + printableText(settingsPath) +
                               "\nCache:    " + printableText(cachePath) +
                               "\n\n"
                               "ZVU_FETCH_CA_FILE names an extra CA bundle (PEM) to trust, for\n"
                               "testing against a server with a private CA.\n\n" +
                               kExitCodes,
                           false, 0};
    case FetchCommandLine::Request::Version:
        return FetchAnswer{"zvufetch (zvu) " ZVU_VERSION "\n", false, 0};
    case FetchCommandLine::Request::Refuse:
        return FetchAnswer{"zvufetch: " + printableText(commandLine.refusal) +
                               "\nTry 'zvufetch --help' for more information.\n",
                           true, kExitUsage};
    }
    return std::nullopt;
}

} // namespace zvu::fetch
