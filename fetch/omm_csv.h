#pragma once

#include "fetch/omm_record.h"

#include <optional>
#include <string_view>

namespace zvu::fetch {

// Reads an OMM answer in CSV: a header line naming the fields in any order (names as
// published, ASCII case ignored; fields the conversion does not use are skipped), then one
// record a line. Cells may be quoted, with a doubled quote standing for one inside, and then
// may hold commas (no record field holds a line end, so a quote left open ends with its
// line). Lines end in LF or CR LF; a UTF-8 byte-order mark at the start is skipped; blank
// lines are skipped. Each record goes to sink as it is read; a line
// whose cells do not match the header is handed on with its problem set. The fault, when the
// answer as a whole is no OMM CSV (no header, or one without a field every set needs).
std::optional<OmmDocumentFault> readOmmCsv(std::string_view text, const OmmRecordSink& sink);

} // namespace zvu::fetch
