#include "set_merge.h"

#include <algorithm>
#include <cstddef>
#include <map>

namespace zvu::fetch {

std::vector<ElementSet> mergeSets(const std::vector<std::vector<ElementSet>>& sources) {
    std::vector<ElementSet> merged;
    std::map<std::string, std::size_t> position;
    for (const std::vector<ElementSet>& sets : sources) {
        for (const ElementSet& set : sets) {
            const auto [at, isNew] = position.emplace(set.catalogue, merged.size());
            if (isNew)
                merged.push_back(set);
            else if (set.epoch > merged[at->second].epoch)
                merged[at->second] = set;
        }
    }
    return merged;
}

std::vector<ElementSet> selectSatellites(const std::vector<ElementSet>& sets,
                                         const std::vector<std::string>& catalogues) {
    std::vector<ElementSet> selected;
    std::copy_if(sets.begin(), sets.end(), std::back_inserter(selected),
                 [&](const ElementSet& set) {
                     return std::find(catalogues.begin(), catalogues.end(), set.catalogue) !=
                            catalogues.end();
                 });
    return selected;
}

} // namespace zvu::fetch
