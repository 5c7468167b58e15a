#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::fetch {

// One element set in the two-line form: a name line, line 1 and line 2, each without its
// line end and trailing blanks, checked.
struct ElementSet {
    std::string name;
    std::string line1;
    std::string line2;
    // The catalogue number (columns 3-7), trimmed, leading zeros of a numeric one left out,
    // so " 7530" and "07530" are the same satellite; alpha-5 numbers ("A1234") stay as sent.
    std::string catalogue;
    // The epoch as one ordered number: ((four-digit year * 1000 + day) * 10^8 + the day's
    // fraction in units of 10^-8).
    std::int64_t epoch = 0;
};

// A set that failed its check, or a line that belongs to no set but looks like one.
struct DroppedSet {
    int line = 0; // 1-based number of the set's first line in the answer
    std::string name;
    std::string reason; // "line 1 checksum is 3, expected 9"
};

struct ParsedSets {
    std::vector<ElementSet> sets;
    std::vector<DroppedSet> dropped;
};

// Reads the answer of a source: lines end in LF or CR LF. A set is a name line followed by a
// line starting with "1 "; it is checked (length 69, "1 "/"2 ", the catalogue numbers
// agree, modulo-10 checksums, the epoch) and kept or dropped. Lines that are no part of a
// set are skipped until the next name line; stray element lines among them are reported.
ParsedSets parseElementSets(std::string_view text);

// The catalogue number as sets compare it (see ElementSet::catalogue), one key for every
// form of a number: "07530", " 7530" and "7530" give "7530", "270446" and "T0446" give
// "T0446" (the five columns without leading zeros), a number above 339999 its digits.
// Empty when text is no catalogue number (see catalogueNumber).
std::string catalogueKey(std::string_view text);

// The modulo-10 checksum of an element line's first 68 characters: digits count their
// value, a minus sign 1, everything else 0.
int elementChecksum(std::string_view line);

} // namespace zvu::fetch
