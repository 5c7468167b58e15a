#include "omm_sets.h"

#include "ascii_text.h"
#include "omm_conversion.h"
#include "omm_csv.h"
#include "omm_json.h"

#include <optional>
#include <string>

namespace zvu::fetch {

namespace {

// The name a dropped record is reported by: its own, else its number; printable only, as
// it goes to a terminal.
std::string reportedName(const OmmRecord& record) {
    std::string_view name = platform::trimmedBlanks(record.objectName);
    std::string result;
    if (name.empty() && !platform::trimmedBlanks(record.noradCatId).empty())
        result = "NORAD_CAT_ID " + std::string(platform::trimmedBlanks(record.noradCatId));
    else if (name.empty())
        result = "a record without a name";
    else
        result = name;
    for (char& c : result) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return result;
}

void addRecord(ParsedSets& result, const OmmRecord& record, std::int64_t now) {
    const auto drop = [&](std::string reason) {
        result.dropped.push_back(DroppedSet{record.line, reportedName(record), std::move(reason)});
    };
    if (!record.problem.empty())
        return drop(record.problem);
    OmmConversion converted = toTwoLines(record);
    if (!converted.lines)
        return drop(std::move(converted.problem));
    // The written set meets the very checks a set fetched in the two-line form meets.
    const TwoLineText& lines = *converted.lines;
    ParsedSets checked =
        parseElementSets(lines.name + "\n" + lines.line1 + "\n" + lines.line2 + "\n", now);
    if (checked.sets.size() == 1 && checked.dropped.empty()) {
        result.sets.push_back(std::move(checked.sets.front()));
        for (SetNote& note : checked.notes) { // a name cut to fit, say
            note.line = record.line;
            result.notes.push_back(std::move(note));
        }
        return;
    }
    drop("the set does not read back as written" +
         (checked.dropped.empty() ? std::string() : ": " + checked.dropped.front().reason));
}

} // namespace

ParsedSets parseOmmSets(std::string_view text, OmmEncoding encoding, std::int64_t now) {
    ParsedSets result;
    const OmmRecordSink sink = [&result, now](OmmRecord&& record) {
        addRecord(result, record, now);
    };
    const std::optional<OmmDocumentFault> fault =
        encoding == OmmEncoding::Csv ? readOmmCsv(text, sink) : readOmmJson(text, sink);
    if (fault) { // nothing of a broken document counts, not even what came before the fault
        ParsedSets broken;
        broken.dropped.push_back(DroppedSet{fault->line, std::string(), fault->reason});
        return broken;
    }
    // A record a line, as the two-line form has a set in three: an end within a line is a cut.
    // A JSON document cut short does not parse.
    result.cut = encoding == OmmEncoding::Csv && !text.empty() && text.back() != '\n';
    return result;
}

} // namespace zvu::fetch
