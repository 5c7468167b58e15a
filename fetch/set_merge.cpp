#include "fetch/set_merge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <utility>

namespace zvu::fetch {

namespace {

// Where each catalogue number stands in the merged list: an open-addressed table of
// positions, the keys read from the list itself. A catalogue of tens of thousands of sets
// then costs no heap block and no copy of its key per set, as a map of strings would.
class CataloguePositions {
public:
    explicit CataloguePositions(std::size_t most) {
        std::size_t size = 16;
        while (size < 2 * most)
            size *= 2;
        m_slots.assign(size, kEmpty);
    }

    // The position of key in sets, or, when it is not there yet, next recorded as its
    // position (true).
    std::pair<std::size_t, bool> find(const std::string& key, const std::vector<ElementSet>& sets,
                                      std::size_t next) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash(key) & mask;; at = (at + 1) & mask) {
            if (m_slots[at] == kEmpty) {
                m_slots[at] = next;
                return {next, true};
            }
            if (sets[m_slots[at]].catalogue == key)
                return {m_slots[at], false};
        }
    }

private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

    // FNV-1a: keys are a few digits or letters.
    static std::size_t hash(const std::string& key) {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : key) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

    std::vector<std::size_t> m_slots;
};

} // namespace

std::vector<ElementSet> mergeSets(std::vector<std::vector<ElementSet>> sources) {
    if (sources.empty())
        return {};
    std::size_t total = 0;
    for (const std::vector<ElementSet>& sets : sources)
        total += sets.size();
    // The first source's list becomes the merged one in place: a list of thousands is not
    // held twice.
    std::vector<ElementSet> merged = std::move(sources.front());
    const std::size_t firstCount = merged.size();
    std::size_t kept = 0;
    CataloguePositions positions(total);
    const auto add = [&](ElementSet& set, std::size_t source) {
        const auto [at, isNew] = positions.find(set.catalogue, merged, kept);
        if (isNew) {
            set.nameOrigin = NameOrigin::Source;
            set.nameSource = source;
            if (source == 0) {
                if (&merged[kept] != &set)
                    merged[kept] = std::move(set);
            } else {
                merged.push_back(std::move(set));
            }
            ++kept;
            return;
        }
        ElementSet& known = merged[at];
        if (set.epoch <= known.epoch)
            return;
        // A name that changed with whichever source was fresher would rename the box's
        // satellite from one day to the next.
        set.name = std::move(known.name);
        set.nameOrigin = known.nameOrigin;
        set.nameSource = known.nameSource;
        known = std::move(set);
    };
    for (std::size_t i = 0; i < firstCount; ++i)
        add(merged[i], 0);
    merged.resize(kept);
    for (std::size_t source = 1; source < sources.size(); ++source)
        for (ElementSet& set : sources[source])
            add(set, source);
    return merged;
}

std::vector<ElementSet> selectSatellites(std::vector<ElementSet> sets,
                                         const std::vector<std::string>& catalogues) {
    const std::unordered_set<std::string> wanted(catalogues.begin(), catalogues.end());
    std::erase_if(sets, [&](const ElementSet& set) { return !wanted.contains(set.catalogue); });
    return sets;
}

} // namespace zvu::fetch
