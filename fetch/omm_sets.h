#pragma once

#include "fetch/element_sets.h"

#include <cstdint>
#include <string_view>

namespace zvu::fetch {

enum class OmmEncoding { Csv, Json };

// Reads an OMM answer into checked sets, as parseElementSets reads a two-line one: each
// record is written in the two-line form (toTwoLines) and that set then passes the same
// checks as a fetched two-line set. A record that has no two-line form (a catalogue number
// above 339999, a field missing or out of range) or fails the checks is dropped with its
// reason and the line it starts on. An answer that is no OMM document as a whole (a JSON
// document cut short, a CSV header without a needed field) gives no sets and one dropped
// entry without a name, saying why. A CSV answer whose end is not a line end is cut, as a
// two-line one is. now (seconds since 1970, UTC) bounds the epochs as parseElementSets does.
ParsedSets parseOmmSets(std::string_view text, OmmEncoding encoding, std::int64_t now);

} // namespace zvu::fetch
