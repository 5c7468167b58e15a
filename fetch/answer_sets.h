#pragma once

#include "fetch/answer_format.h"
#include "fetch/element_sets.h"

#include <cstdint>
#include <string_view>

namespace zvu::fetch {

struct AnswerSets {
    AnswerFormat format = AnswerFormat::None;
    ParsedSets parsed;
};

// Reads a source's answer in whichever form its content shows (detectAnswerFormat): two-line
// sets by parseElementSets, OMM CSV and JSON by parseOmmSets. An answer of no known form
// gives no sets and one dropped entry without a name, saying so (for a JSON array cut short,
// where the parser found it so). now bounds the epochs (parseElementSets).
AnswerSets parseAnswer(std::string_view answer, std::int64_t now);

} // namespace zvu::fetch
