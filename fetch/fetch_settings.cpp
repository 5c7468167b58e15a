/*
 * Reads the fetcher's part of the settings file into one FetchSettings, and turns a
 * comma-separated satellite list into catalogue keys. readFetchSettings first sorts the keys of
 * [Fetch], then takes the sources in number order, the names of [Names], the satellites and the
 * number of files to keep. A bad entry there becomes a warning and reading goes on with what is
 * left or the default. A malformed satellite list gives no warning: its problem stays in the
 * list's own error.
 */
#include "fetch/fetch_settings.h"

#include "fetch/element_sets.h"
#include "platform/ascii_text.h"
#include "settings/SettingsFile.h"
#include "settings/settings_names.h"

#include <map>
#include <set>

namespace zvu::fetch {

using platform::trimmedBlanks;

SatelliteList parseSatelliteList(std::string_view text) {
    SatelliteList result;
    // Blank text leaves both members unset. It must not reach the loop, where it would count as an
    // empty item.
    if (trimmedBlanks(text).empty())
        return result;
    std::vector<std::string> catalogues;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = trimmedBlanks(text.substr(0, comma));
        const std::string key = catalogueKey(item);
        // A comma at the end is an error too: "7530," leaves an empty last item.
        if (key.empty()) {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + string.
            std::string error = "an empty item in the list";
            if (!item.empty())
                error.assign("'").append(item).append("' is not a catalogue number");
            result.error = error;
            return result;
        }
        catalogues.push_back(key);
        // This has to come before the prefix is removed: npos + 1 is 0, so the last item would be
        // read again without end.
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    // Set only once every item has passed, so a list with an error never carries the numbers read
    // before it.
    result.catalogues = std::move(catalogues);
    return result;
}

namespace {

constexpr const char* kKeySatellites = "Satellites";
constexpr const char* kKeyKeep = "Keep";

// N of a key "Source<N>" (any letter case, N from 1 without a leading zero); 0 otherwise.
int sourceNumber(std::string_view key) {
    constexpr std::string_view kPrefix = "source";
    if (!platform::startsWithIgnoringAsciiCase(key, kPrefix))
        return 0;
    const std::string_view digits = key.substr(kPrefix.size());
    // At most six digits, so std::stoi stays within int. "Source0" and "Source01" give 0 as well,
    // and the caller then warns of them as unknown keys.
    if (digits.empty() || digits.size() > 6 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    return std::stoi(std::string(digits));
}

std::optional<int> positiveWholeNumber(std::string_view text) {
    text = trimmedBlanks(text);
    // At most nine digits, which fit an int, so std::stoi cannot throw. A sign is refused but
    // leading zeros are not: "007" gives 7, while "0" gives nothing.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int value = std::stoi(std::string(text));
    return value >= 1 ? std::optional<int>(value) : std::nullopt;
}

std::string sourceKey(int number) {
    return "Source" + std::to_string(number);
}

// [Names]: each entry that names a catalogue number with a name the box can show.
void readNames(const settings::SettingsFile& ini, FetchSettings& result) {
    std::unordered_map<std::string, std::string> keyOf; // catalogue -> the key that named it
    std::set<std::string> seen;                         // keys in lower case
    for (const std::string& key : ini.ReadSection(kSectionNames)) {
        if (!seen.insert(platform::asciiLowered(key)).second)
            continue; // a read finds the first of a repeated key only
        const std::string catalogue = catalogueKey(key);
        if (catalogue.empty()) {
            result.warnings.push_back(
                "[Names] has a key that is no catalogue number, '" + key +
                "' (keys are numbers such as 7530, 07530, 270446 or T0446); it is left out");
            continue;
        }
        const std::string name = ini.ReadText(kSectionNames, key, "");
        // Checked before the number is claimed below, so a bad name under "7530" leaves a good one
        // under "07530" usable.
        if (const std::optional<std::string> fault = nameLineFault(name)) {
            result.warnings.push_back("[Names] " + key + ": " + *fault + "; it is not used");
            continue;
        }
        // Two spellings of one number, such as "7530" and "07530", both pass the check on seen and
        // meet here under the same catalogue key.
        if (const auto [first, isNew] = keyOf.try_emplace(catalogue, key); !isNew) {
            result.warnings.push_back("[Names] names satellite " + catalogue + " twice, as " +
                                      first->second + " and as " + key + "; the first is used");
            continue;
        }
        result.names.emplace(catalogue, name);
    }
}

} // namespace

FetchSettings readFetchSettings(const std::string& settingsFileName) {
    const settings::SettingsFile ini(settingsFileName);
    FetchSettings result;
    result.elementPath = ini.ReadText(settings::kSectionFile, settings::kKeyPathKepler, "0");
    result.lastFile = ini.ReadText(settings::kSectionFile, settings::kKeyLastFile, "");

    std::map<int, std::string> sourceKeys; // number -> the key as spelled in the file
    std::set<std::string> seen;            // keys in lower case
    for (const std::string& key : ini.ReadSection(kSectionFetch)) {
        if (!seen.insert(platform::asciiLowered(key)).second) {
            result.warnings.push_back(key +
                                      " appears more than once in [Fetch]; the first is read");
            continue;
        }
        // A number comes up once at most: without leading zeros, two keys of the same number
        // differ only in letter case, and seen has stopped the second.
        if (const int number = sourceNumber(key); number > 0)
            sourceKeys.emplace(number, key);
        else if (!platform::equalsIgnoringAsciiCase(key, kKeySatellites) &&
                 !platform::equalsIgnoringAsciiCase(key, kKeyKeep))
            result.warnings.push_back("[Fetch] has a key zvufetch does not know, '" + key +
                                      "' (it reads Source1, Source2, ..., Satellites and Keep)");
    }
    int expected = 1;
    for (const auto& [number, key] : sourceKeys) {
        // With only Source1 and Source4, expected is 2 when number is 4, and the warning names
        // "Source2 to Source3". With Source1 and Source3 it names Source2 alone.
        if (number != expected)
            result.warnings.push_back(
                "[Fetch] has no " +
                (number == expected + 1 ? sourceKey(expected)
                                        : sourceKey(expected) + " to " + sourceKey(number - 1)) +
                " before " + key + "; the sources are read in number order all the same");
        // Moves on for an empty source too, so that one is not also reported as missing.
        expected = number + 1;
        const std::string url = std::string(trimmedBlanks(ini.ReadText(kSectionFetch, key, "")));
        if (url.empty()) {
            result.warnings.push_back(key + " in [Fetch] is empty; it is left out");
        } else {
            result.sources.push_back(url);
            result.sourceKeys.push_back(key);
        }
    }
    // Reached as well when every source key is empty. The blank key added here keeps sources and
    // sourceKeys the same length, index for index.
    if (result.sources.empty()) {
        result.sources.push_back(kDefaultSource);
        result.sourceKeys.emplace_back();
    }
    readNames(ini, result);
    result.satellites = parseSatelliteList(ini.ReadText(kSectionFetch, kKeySatellites, ""));

    const std::string keep = ini.ReadText(kSectionFetch, kKeyKeep, "");
    // A missing or blank Keep leaves the default without a warning; "Keep=0" leaves it with one.
    if (!trimmedBlanks(keep).empty()) {
        if (const std::optional<int> value = positiveWholeNumber(keep))
            result.keep = *value;
        else
            result.warnings.push_back("Keep=" + keep + " is not a whole number of 1 or more; " +
                                      "keeping " + std::to_string(kDefaultKeep) + " files");
    }
    return result;
}

} // namespace zvu::fetch
