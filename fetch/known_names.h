#pragma once

#include "fetch/element_sets.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zvu::fetch {

// Names by catalogue key (catalogueKey), as the box shows them.
using NameBook = std::unordered_map<std::string, std::string>;

// The names an element file gives, by catalogue number, as views of the file's text: a file of
// thousands of sets is not copied name by name, nor given a heap block for each. The first
// name a file gives a number is its name.
class FileNames {
public:
    // expected: about how many names will be added, so that a file of thousands fills a
    // table made once rather than one rebuilt at every doubling.
    explicit FileNames(std::size_t expected = 0);
    // Keeps name unless number has one already.
    void add(std::uint32_t number, std::string_view name);
    // The name of number, or nothing.
    std::optional<std::string_view> find(std::uint32_t number) const;
    std::size_t size() const { return m_count; }

private:
    // 16 bytes: a slot is in use when it points at a name (a name is never empty).
    struct Entry {
        const char* name = nullptr;
        std::uint32_t length = 0;
        std::uint32_t number = 0;
    };
    std::size_t slotOf(std::uint32_t number) const;
    void grow();

    std::vector<Entry> m_entries; // open addressing, at most half full
    std::size_t m_count = 0;
};

// Gives each set the name the box knows: its entry in settings ([Names]), else fileNames[i],
// the newest element file's name for the number of sets[i] (empty when it gives none), else
// the name it has (the first source's, from mergeSets); nameOrigin says which. So a satellite
// keeps the name the box knows from one day to the next whatever the sources publish
// (catalogues give official names, "SAUDISAT 1C (SO-50)", where the box's frequency table has
// "SO-50"), and a user fixes a name once.
void giveKnownNames(std::vector<ElementSet>& sets, const NameBook& settings,
                    const std::vector<std::string_view>& fileNames);

} // namespace zvu::fetch
