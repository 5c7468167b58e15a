#pragma once

#include "fetch/element_line.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::fetch {

// Where the name line of a set comes from: the box keeps the names it knows from day to day.
enum class NameOrigin {
    Source,      // the first source (in the order asked) that carries the set
    Settings,    // [Names] of the settings file
    ElementFile, // the newest element file in the element directory
};

// One element set in the two-line form: a name line, line 1 and line 2, each without its
// line end and trailing blanks, checked.
struct ElementSet {
    std::string name; // printable ASCII, at most kNameLength characters, trimmed
    ElementLine line1;
    ElementLine line2;
    // The catalogue number (columns 3-7), trimmed, leading zeros of a numeric one left out,
    // so " 7530" and "07530" are the same satellite; alpha-5 numbers ("A1234") stay as sent.
    std::string catalogue;
    // The epoch as one ordered number: ((four-digit year * 1000 + day) * 10^8 + the day's
    // fraction in units of 10^-8).
    std::int64_t epoch = 0;
    NameOrigin nameOrigin = NameOrigin::Source;
    std::size_t nameSource = 0; // with NameOrigin::Source: the source's index (0-based)
};

// The name field of the two-line form, which is what the box shows.
inline constexpr std::size_t kNameLength = 24;

// An epoch further ahead of the run than this is no real one (a two-digit year read in the
// wrong century, a typing error).
inline constexpr std::int64_t kFutureEpochSeconds = 30 * 24 * 60 * 60;

// A set that failed its check, or a line that belongs to no set but looks like one.
struct DroppedSet {
    int line = 0; // 1-based number of the set's first line in the answer
    std::string name;
    std::string reason; // "line 1 checksum is 3, expected 9"
};

// A set kept with a change worth telling (a name cut to fit the box).
struct SetNote {
    int line = 0;
    std::string name; // as sent
    std::string text;
};

// What a reader makes of one answer: the sets it kept and what it left out. Every reader
// (one per form a source publishes) gives this, so the rest does not care about the form.
struct ParsedSets {
    std::vector<ElementSet> sets;
    std::vector<DroppedSet> dropped;
    std::vector<SetNote> notes;
    // Sets sent as line 1 and line 2 with no name line before them: that form is not read.
    std::size_t namelessSets = 0;
    // The answer ends within a line: it was cut short, so it cannot stand for the whole list.
    bool cut = false;

    // Empty again, keeping the lists' storage for the next reading.
    void clear() {
        sets.clear();
        dropped.clear();
        notes.clear();
        namelessSets = 0;
        cut = false;
    }
};

// Reads the two-line form: lines end in LF or CR LF, a UTF-8 byte-order mark at the start is
// skipped. A set is a name line followed by a line starting with "1 "; it is checked (length
// 69, "1 "/"2 ", the catalogue numbers agree, modulo-10 checksums, an epoch that is a day of
// its year and at most kFutureEpochSeconds after now, seconds since 1970 UTC) and kept or
// dropped; a name with a byte that is not printable ASCII drops its set, a longer one is cut
// to kNameLength. A leading "0 " (the three-line form's mark) is no part of the name. Lines that
// are no part of a set are skipped until the next name line; stray element lines among them are
// reported.
ParsedSets parseElementSets(std::string_view text, std::int64_t now);

// parseElementSets adding to result's lists, whose storage a reader that checks one set at a
// time keeps from set to set.
void parseElementSetsInto(std::string_view text, std::int64_t now, ParsedSets& result);

// One set that passed the checks, as views of the text it was read from.
struct CheckedSet {
    int line = 0;              // 1-based number of its name line
    std::string_view sentName; // the name line as sent, trimmed
    std::string_view name;     // as the box gets it (see ElementSet::name)
    bool nameCut = false;      // name holds only the first kNameLength characters
    std::string_view line1;
    std::string_view line2;
    std::string catalogue;  // see ElementSet::catalogue
    std::int64_t epoch = 0; // see ElementSet::epoch
};

// Reads text as parseElementSets does, but hands each set that passes its checks to take
// instead of keeping it, so a reader that needs only a part of each set copies nothing else;
// findings gets what was left out (its sets and notes stay empty: take sees nameCut).
void readElementSets(std::string_view text, std::int64_t now, ParsedSets& findings,
                     const std::function<void(CheckedSet&)>& take);

// The catalogue number as sets compare it (see ElementSet::catalogue), one key for every
// form of a number: "07530", " 7530" and "7530" give "7530", "270446" and "T0446" give
// "T0446" (the five columns without leading zeros), a number above 339999 its digits.
// Empty when text is no catalogue number (see catalogueNumber).
std::string catalogueKey(std::string_view text);

// Why name cannot stand as it is on a name line of the element file, or nothing: it must be 1
// to kNameLength printable ASCII characters and must not read as an element line ("1 ", "2 ")
// or as the three-line form's mark ("0 ").
std::optional<std::string> nameLineFault(std::string_view name);

// True when a name line holding just name reads back as name: printable, no blanks at its
// ends, no "0 " mark that reading would take off, at most kNameLength characters, and not
// read as an element line.
bool readsBackAsItself(std::string_view name);

// The modulo-10 checksum of an element line's first 68 characters: digits count their
// value, a minus sign 1, everything else 0.
int elementChecksum(std::string_view line);

} // namespace zvu::fetch
