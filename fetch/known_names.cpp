#include "known_names.h"

namespace zvu::fetch {

void giveKnownNames(std::vector<ElementSet>& sets, const NameBook& settings,
                    const NameBook& elementFile) {
    for (ElementSet& set : sets) {
        if (const auto entry = settings.find(set.catalogue); entry != settings.end()) {
            set.name = entry->second;
            set.nameOrigin = NameOrigin::Settings;
        } else if (const auto known = elementFile.find(set.catalogue); known != elementFile.end()) {
            set.name = known->second;
            set.nameOrigin = NameOrigin::ElementFile;
        }
    }
}

} // namespace zvu::fetch
