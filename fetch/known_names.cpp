#include "known_names.h"

#include "catalogue_number.h"

namespace zvu::fetch {

void giveKnownNames(std::vector<ElementSet>& sets, const NameBook& settings,
                    const FileNames& elementFile) {
    for (ElementSet& set : sets) {
        if (const auto entry = settings.find(set.catalogue); entry != settings.end()) {
            set.name = entry->second;
            set.nameOrigin = NameOrigin::Settings;
        } else if (const auto known = elementFile.find(catalogueNumber(set.catalogue).value_or(0));
                   known != elementFile.end()) {
            set.name = known->second;
            set.nameOrigin = NameOrigin::ElementFile;
        }
    }
}

} // namespace zvu::fetch
