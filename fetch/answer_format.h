#pragma once

#include <string_view>

namespace zvu::fetch {

// What a source's answer holds, told from its bytes alone (neither the URL nor the
// Content-Type says it reliably).
enum class AnswerFormat {
    TwoLine, // element sets in the two-line form (a "1 " line followed by a "2 " line)
    OmmCsv,  // orbit mean-elements messages as CSV: a header line naming NORAD_CAT_ID and EPOCH
    OmmJson, // orbit mean-elements messages as a JSON array of objects
    None,    // anything else: an HTML or XML page, a message such as "No GP data found", a
             // JSON object, a JSON array that does not close (cut short)
};

// Reads only as far as needed: the start, the first line, or the end of a JSON array. That a
// JSON answer parses, and each set in any form, is the readers' to check.
AnswerFormat detectAnswerFormat(std::string_view answer);

} // namespace zvu::fetch
