#include "set_merge.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace zvu::fetch {

std::vector<ElementSet> mergeSets(std::vector<std::vector<ElementSet>> sources) {
    std::size_t total = 0;
    for (const std::vector<ElementSet>& sets : sources)
        total += sets.size();
    std::vector<ElementSet> merged;
    merged.reserve(sources.empty() ? 0 : sources.front().size());
    std::unordered_map<std::string, std::size_t> position;
    position.reserve(total);
    for (std::size_t source = 0; source < sources.size(); ++source) {
        for (ElementSet& set : sources[source]) {
            const auto [at, isNew] = position.try_emplace(set.catalogue, merged.size());
            if (isNew) {
                set.nameOrigin = NameOrigin::Source;
                set.nameSource = source;
                merged.push_back(std::move(set));
                continue;
            }
            ElementSet& kept = merged[at->second];
            if (set.epoch <= kept.epoch)
                continue;
            // A name that changed with whichever source was fresher would rename the box's
            // satellite from one day to the next.
            set.name = std::move(kept.name);
            set.nameOrigin = kept.nameOrigin;
            set.nameSource = kept.nameSource;
            kept = std::move(set);
        }
    }
    return merged;
}

std::vector<ElementSet> selectSatellites(std::vector<ElementSet> sets,
                                         const std::vector<std::string>& catalogues) {
    const std::unordered_set<std::string> wanted(catalogues.begin(), catalogues.end());
    std::erase_if(sets, [&](const ElementSet& set) { return !wanted.contains(set.catalogue); });
    return sets;
}

} // namespace zvu::fetch
