#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zvu::fetch {

inline constexpr const char* kSectionFetch = "Fetch";
inline constexpr const char* kSectionNames = "Names";
// CSV, not the two-line form: the public source's two-line output leaves out every satellite
// numbered above 99,999.
inline constexpr const char* kDefaultSource =
    "https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=csv";
inline constexpr int kDefaultKeep = 7;

// A catalogue list such as "7530, 14781,A1234" as keys (catalogueKey); blanks around the
// numbers are allowed. Empty or blank text gives nothing (every set); a malformed list
// gives an error naming the item.
struct SatelliteList {
    std::optional<std::vector<std::string>> catalogues;
    std::optional<std::string> error; // "'12x' is not a catalogue number"
};
SatelliteList parseSatelliteList(std::string_view text);

// What zvufetch reads from ZVU.INI: the element directory and the file on the box of [File],
// and its own [Fetch].
struct FetchSettings {
    std::string elementPath; // File/PathKepler as stored ("0" when missing)
    std::string lastFile;    // File/LastFile: the element file the box got last ("" when none)
    std::vector<std::string> sources;
    std::vector<std::string> sourceKeys; // the key of each source as spelled ("" for the default)
    SatelliteList satellites;
    // [Names]: the name the box knows a satellite by, by catalogue key.
    std::unordered_map<std::string, std::string> names;
    int keep = kDefaultKeep;
    std::vector<std::string> warnings; // settings taken as their default
};

// Reads the settings file by its bare name (resolved in the config directory). Sources are
// every key Source<N> of [Fetch] (N from 1, no leading zero) in number order; a number
// missing before one that is there, an empty source, a repeated key and a key zvufetch does
// not know each give a warning. None gives the default source. Keep must be a whole number
// of 1 or more, or it is kDefaultKeep with a warning. A key of [Names] is a catalogue number
// in any form catalogueKey takes ("7530", "07530", "270446", "T0446"), its value a name the
// element file can hold (nameLineFault); a key that is no number, a bad name and a number
// named twice each give a warning, and that entry is not used.
FetchSettings readFetchSettings(const std::string& settingsFileName);

} // namespace zvu::fetch
