#pragma once

#include "fetch/omm_record.h"

#include <optional>
#include <string_view>

namespace zvu::fetch {

// Reads an OMM answer in JSON: an array of objects, one record each, keyed by the field names
// as published (ASCII case ignored; other keys skipped). A value may be a number, kept as the
// text it was written in, or a string holding the number; null counts as absent. Each record
// goes to sink as its object closes. The fault, when the answer as a whole is no such
// document (not JSON, cut short, not an array of objects, a number beyond a double's range,
// which the JSON library refuses): then the records handed on before it must not be used.
std::optional<OmmDocumentFault> readOmmJson(std::string_view text, const OmmRecordSink& sink);

} // namespace zvu::fetch
