#pragma once

#include "element_sets.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zvu::fetch {

// Names by catalogue key (catalogueKey), as the box shows them.
using NameBook = std::unordered_map<std::string, std::string>;

// The names an element file gives, by catalogue number, as views of the file's text: a file of
// thousands of sets is not copied name by name.
using FileNames = std::unordered_map<std::uint32_t, std::string_view>;

// Gives each set the name the box knows: its entry in settings ([Names]), else the newest
// element file's name for its number, else the name it has (the first source's, from
// mergeSets); nameOrigin says which. So a satellite keeps the name the box knows from one day
// to the next whatever the sources publish (catalogues give official names, "SAUDISAT 1C
// (SO-50)", where the box's frequency table has "SO-50"), and a user fixes a name once.
void giveKnownNames(std::vector<ElementSet>& sets, const NameBook& settings,
                    const FileNames& elementFile);

} // namespace zvu::fetch
