#pragma once

#include "fetch/element_sets.h"

#include <string>
#include <vector>

namespace zvu::fetch {

// The sets of several sources as one list, by catalogue number: where two carry the same
// number the later epoch's lines win (on equal epochs the first seen stays), under the name
// of the first source that carries it (nameSource). The order is the first source's, then
// each later source's new numbers in its own order. The sets are moved, not copied.
std::vector<ElementSet> mergeSets(std::vector<std::vector<ElementSet>> sources);

// Only the sets whose catalogue number is in catalogues (keys as catalogueKey gives them),
// in their order.
std::vector<ElementSet> selectSatellites(std::vector<ElementSet> sets,
                                         const std::vector<std::string>& catalogues);

} // namespace zvu::fetch
