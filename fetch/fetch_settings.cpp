#include "fetch_settings.h"

#include "SettingsFile.h"
#include "ascii_text.h"
#include "element_sets.h"
#include "integer_text.h"
#include "settings_names.h"

namespace zvu::fetch {

using platform::trimmedBlanks;

SatelliteList parseSatelliteList(std::string_view text) {
    SatelliteList result;
    if (trimmedBlanks(text).empty())
        return result;
    std::vector<std::string> catalogues;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = trimmedBlanks(text.substr(0, comma));
        const std::string key = catalogueKey(item);
        if (key.empty()) {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + string.
            std::string error = "an empty item in the list";
            if (!item.empty())
                error.assign("'").append(item).append("' is not a catalogue number");
            result.error = error;
            return result;
        }
        catalogues.push_back(key);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    result.catalogues = std::move(catalogues);
    return result;
}

FetchSettings readFetchSettings(const std::string& settingsFileName) {
    const settings::SettingsFile ini(settingsFileName);
    FetchSettings result;
    result.elementPath = ini.ReadText(settings::kSectionFile, settings::kKeyPathKepler, "0");
    for (int number = 1;; ++number) {
        const std::string url = std::string(
            trimmedBlanks(ini.ReadText(kSectionFetch, "Source" + std::to_string(number), "")));
        if (url.empty())
            break;
        result.sources.push_back(url);
    }
    if (result.sources.empty())
        result.sources.push_back(kDefaultSource);
    result.satellites = parseSatelliteList(ini.ReadText(kSectionFetch, "Satellites", ""));

    const std::string keep = ini.ReadText(kSectionFetch, "Keep", "");
    if (!trimmedBlanks(keep).empty()) {
        const std::optional<std::int32_t> value = settings::textToInteger(keep);
        if (value && *value >= 1)
            result.keep = *value;
        else
            result.warnings.push_back("Keep=" + keep + " is not a number of files of 1 or more; " +
                                      "keeping " + std::to_string(kDefaultKeep));
    }
    return result;
}

} // namespace zvu::fetch
