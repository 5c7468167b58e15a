/*
 * Gives element sets the names the box knows, and holds an element file's names in a hash table
 * keyed by catalogue number. add and find both go through slotOf, which needs a table size that is
 * a power of two and at least one free slot; the constructor, add and grow keep it so.
 */
#include "fetch/known_names.h"

namespace zvu::fetch {

FileNames::FileNames(std::size_t expected) {
    std::size_t size = 64;
    while (size < 2 * expected)
        size *= 2;
    m_entries.resize(size);
}

std::size_t FileNames::slotOf(std::uint32_t number) const {
    const std::size_t mask = m_entries.size() - 1;
    // Fibonacci hashing spreads numbers that come in steps (a catalogue's order).
    std::size_t at = static_cast<std::size_t>((number * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    // Stops at the number's own slot or at the first free one, where it would go.
    while (m_entries[at].name && m_entries[at].number != number)
        at = (at + 1) & mask;
    return at;
}

void FileNames::grow() {
    std::vector<Entry> old = std::move(m_entries);
    // A slot depends on the table's size, so each entry is placed anew.
    m_entries.assign(2 * old.size(), Entry{});
    for (const Entry& entry : old) {
        if (entry.name)
            m_entries[slotOf(entry.number)] = entry;
    }
}

void FileNames::add(std::uint32_t number, std::string_view name) {
    if (name.empty())
        return; // no name to give
    // Done before the slot is looked up, because growing replaces the entries that a reference
    // would point into. With 64 slots, the 33rd name triggers it.
    if (2 * (m_count + 1) > m_entries.size())
        grow();
    Entry& entry = m_entries[slotOf(number)];
    if (entry.name)
        return;
    entry = Entry{name.data(), static_cast<std::uint32_t>(name.size()), number};
    ++m_count;
}

std::optional<std::string_view> FileNames::find(std::uint32_t number) const {
    if (m_count == 0)
        return std::nullopt;
    const Entry& entry = m_entries[slotOf(number)];
    if (!entry.name)
        return std::nullopt;
    return std::string_view(entry.name, entry.length);
}

void giveKnownNames(std::vector<ElementSet>& sets, const NameBook& settings,
                    const std::vector<std::string_view>& fileNames) {
    for (std::size_t i = 0; i < sets.size(); ++i) {
        ElementSet& set = sets[i];
        if (const auto entry = settings.find(set.catalogue); entry != settings.end()) {
            set.name = entry->second;
            set.nameOrigin = NameOrigin::Settings;
        } else if (i < fileNames.size() && !fileNames[i].empty()) {
            set.name = fileNames[i];
            set.nameOrigin = NameOrigin::ElementFile;
        }
    }
}

} // namespace zvu::fetch
