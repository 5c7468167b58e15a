#include "set_merge.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace zvu::fetch {

std::vector<ElementSet> mergeSets(std::vector<std::vector<ElementSet>> sources) {
    if (sources.empty())
        return {};
    std::size_t total = 0;
    for (const std::vector<ElementSet>& sets : sources)
        total += sets.size();
    // The first source's list becomes the merged one in place: a list of thousands is not
    // held twice.
    std::vector<ElementSet> merged = std::move(sources.front());
    const std::size_t firstCount = merged.size();
    std::size_t kept = 0;
    std::unordered_map<std::string, std::size_t> position;
    position.reserve(total);
    const auto add = [&](ElementSet& set, std::size_t source) {
        const auto [at, isNew] = position.try_emplace(set.catalogue, kept);
        if (isNew) {
            set.nameOrigin = NameOrigin::Source;
            set.nameSource = source;
            if (source == 0) {
                if (&merged[kept] != &set)
                    merged[kept] = std::move(set);
            } else {
                merged.push_back(std::move(set));
            }
            ++kept;
            return;
        }
        ElementSet& known = merged[at->second];
        if (set.epoch <= known.epoch)
            return;
        // A name that changed with whichever source was fresher would rename the box's
        // satellite from one day to the next.
        set.name = std::move(known.name);
        set.nameOrigin = known.nameOrigin;
        set.nameSource = known.nameSource;
        known = std::move(set);
    };
    for (std::size_t i = 0; i < firstCount; ++i)
        add(merged[i], 0);
    merged.resize(kept);
    for (std::size_t source = 1; source < sources.size(); ++source)
        for (ElementSet& set : sources[source])
            add(set, source);
    return merged;
}

std::vector<ElementSet> selectSatellites(std::vector<ElementSet> sets,
                                         const std::vector<std::string>& catalogues) {
    const std::unordered_set<std::string> wanted(catalogues.begin(), catalogues.end());
    std::erase_if(sets, [&](const ElementSet& set) { return !wanted.contains(set.catalogue); });
    return sets;
}

} // namespace zvu::fetch
