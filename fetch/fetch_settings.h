#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::fetch {

inline constexpr const char* kSectionFetch = "Fetch";
inline constexpr const char* kDefaultSource =
    "https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle";
inline constexpr int kDefaultKeep = 7;

// A catalogue list such as "7530, 14781,A1234" as keys (catalogueKey); blanks around the
// numbers are allowed. Empty or blank text gives nothing (every set); a malformed list
// gives an error naming the item.
struct SatelliteList {
    std::optional<std::vector<std::string>> catalogues;
    std::optional<std::string> error; // "'12x' is not a catalogue number"
};
SatelliteList parseSatelliteList(std::string_view text);

// What zvufetch reads from ZVU.INI: the element directory of [File] and its own [Fetch].
struct FetchSettings {
    std::string elementPath; // File/PathKepler as stored ("0" when missing)
    std::vector<std::string> sources;
    SatelliteList satellites;
    int keep = kDefaultKeep;
    std::vector<std::string> warnings; // settings taken as their default
};

// Reads the settings file by its bare name (resolved in the config directory). Sources are
// Source1, Source2, ... up to the first one missing or empty; none gives the default one.
FetchSettings readFetchSettings(const std::string& settingsFileName);

} // namespace zvu::fetch
