#pragma once

#include "fetch/element_sets.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zvu::test {

// The time of a run the fixtures' epochs (2026-12-20) are recent for: 2026-12-25 21:42:12 UTC.
inline constexpr std::int64_t kFixtureNow = 1798234932;

inline fetch::ParsedSets parseAtFixtureTime(std::string_view text) {
    return fetch::parseElementSets(text, kFixtureNow);
}

// Element lines built from a real set's lines, with another catalogue number and epoch and
// a correct checksum, so a table can vary one thing at a time.
inline std::string withChecksum(std::string line) {
    line.resize(68);
    return line + static_cast<char>('0' + fetch::elementChecksum(line));
}

inline std::string line1(const std::string& catalogue = "07530",
                         const std::string& epoch = "26354.41191638") {
    return withChecksum("1 " + catalogue + "U 74089B   " + epoch +
                        "  .00000137  00000-0  21265-4 0  900");
}

inline std::string line2(const std::string& catalogue = "07530") {
    return withChecksum("2 " + catalogue +
                        "  49.0510 234.3364 0003373 295.6587  33.8868 14.1318064267510");
}

// A set as a source sends it: name, line 1, line 2, each ending in end.
inline std::string setText(const std::string& name, const std::string& catalogue = "07530",
                           const std::string& epoch = "26354.41191638",
                           const std::string& end = "\n") {
    return name + end + line1(catalogue, epoch) + end + line2(catalogue) + end;
}

// count sets with catalogue numbers from first on, as a source sends them.
inline std::string manySets(int count, int first = 10000, const std::string& end = "\n") {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += setText("SAT " + std::to_string(first + i), std::to_string(first + i),
                        "26354.41191638", end);
    return text;
}

} // namespace zvu::test
