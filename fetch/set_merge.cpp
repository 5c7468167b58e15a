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
    for (std::vector<ElementSet>& sets : sources) {
        for (ElementSet& set : sets) {
            const auto [at, isNew] = position.try_emplace(set.catalogue, merged.size());
            if (isNew)
                merged.push_back(std::move(set));
            else if (set.epoch > merged[at->second].epoch)
                merged[at->second] = std::move(set);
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
