#include "fetch/known_names.h"

#include "fetch/catalogue_number.h"

namespace zvu::fetch {

std::size_t FileNames::slotOf(std::uint32_t number) const {
    const std::size_t mask = m_entries.size() - 1;
    // Fibonacci hashing spreads numbers that come in steps (a catalogue's order).
    std::size_t at = static_cast<std::size_t>((number * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (m_entries[at].used && m_entries[at].number != number)
        at = (at + 1) & mask;
    return at;
}

void FileNames::grow() {
    std::vector<Entry> old = std::move(m_entries);
    m_entries.assign(old.empty() ? 64 : 2 * old.size(), Entry{});
    for (const Entry& entry : old) {
        if (entry.used)
            m_entries[slotOf(entry.number)] = entry;
    }
}

void FileNames::add(std::uint32_t number, std::string_view name) {
    if (2 * (m_count + 1) > m_entries.size())
        grow();
    Entry& entry = m_entries[slotOf(number)];
    if (entry.used)
        return;
    entry = Entry{number, true, name};
    ++m_count;
}

const std::string_view* FileNames::find(std::uint32_t number) const {
    if (m_count == 0)
        return nullptr;
    const Entry& entry = m_entries[slotOf(number)];
    return entry.used ? &entry.name : nullptr;
}

void giveKnownNames(std::vector<ElementSet>& sets, const NameBook& settings,
                    const FileNames& elementFile) {
    for (ElementSet& set : sets) {
        if (const auto entry = settings.find(set.catalogue); entry != settings.end()) {
            set.name = entry->second;
            set.nameOrigin = NameOrigin::Settings;
        } else if (const std::string_view* known =
                       elementFile.find(catalogueNumber(set.catalogue).value_or(0))) {
            set.name = *known;
            set.nameOrigin = NameOrigin::ElementFile;
        }
    }
}

} // namespace zvu::fetch
