#pragma once

#include "fetch/omm_record.h"

#include <string>
#include <vector>

namespace zvu::test {

// Test support: two-line sets written as OMM records the way sources publish them, made by
// rules of its own (not the reader's), so a round trip through both checks each against the
// other and against committed files.

// The record of a checked two-line set (name line, line 1, line 2), its values in the texts
// the public CSV uses: ".1845686", "-.22483E-4", "-1.6E-7", "0".
fetch::OmmRecord ommFromTwoLines(const std::string& name, const std::string& line1,
                                 const std::string& line2);

// The records as a CSV answer: a header naming the fields in an order unlike the struct's,
// one record a line ending in CR LF, cells holding a comma, a quote or a line end quoted.
std::string ommCsv(const std::vector<fetch::OmmRecord>& records);

enum class JsonValues {
    Numbers, // each number as a serializer of binary doubles writes it: 2.1265e-05
    Strings, // the CSV's texts, each in quotes: "-.22483E-4"
};

// The records as a JSON answer, one object a line.
std::string ommJson(const std::vector<fetch::OmmRecord>& records, JsonValues values);

} // namespace zvu::test
