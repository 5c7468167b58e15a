#pragma once

#include "fetch/omm_record.h"

#include <optional>
#include <string>

namespace zvu::fetch {

// One set in the two-line form, without line ends: the name line, line 1 and line 2.
struct TwoLineText {
    std::string name;
    std::string line1;
    std::string line2;
};

// The record's two-line form, or why it has none.
struct OmmConversion {
    std::optional<TwoLineText> lines;
    std::string problem; // "INCLINATION 181.2 is out of range (0 to 180)"
};

// Writes the record as the source's own two-line output has it, column for column, from the
// decimal text of each field (never through binary floating point): the epoch as a two-digit
// year, the day of the year and its fraction rounded to eight decimals; the mean motion's
// derivatives and BSTAR in their fields' forms; catalogue numbers above 99999 in Alpha-5.
// A record with a field missing, unreadable or outside its field's range has no two-line
// form; only OBJECT_ID may be missing or of another form (its columns then stay blank).
OmmConversion toTwoLines(const OmmRecord& record);

// toTwoLines into lines, whose storage a reader keeps from one record to the next: false, with
// the problem, when the record has no two-line form (lines then hold nothing of use).
bool writeTwoLines(const OmmRecord& record, TwoLineText& lines, std::string& problem);

} // namespace zvu::fetch
