#include "fetch/omm_sets.h"

#include "fetch/omm_conversion.h"
#include "fetch/omm_csv.h"
#include "fetch/omm_json.h"
#include "platform/ascii_text.h"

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

// Turns records into checked sets; what it needs for one record is kept for the next, so a
// catalogue of tens of thousands costs no heap block per record but its set's name.
class RecordChecker {
public:
    RecordChecker(ParsedSets& result, std::int64_t now) : m_result(result), m_now(now) {}

    void add(const OmmRecord& record) {
        const auto drop = [&](std::string reason) {
            m_result.dropped.push_back(
                DroppedSet{record.line, reportedName(record), std::move(reason)});
        };
        if (!record.problem.empty())
            return drop(record.problem);
        std::string problem;
        if (!writeTwoLines(record, m_lines, problem))
            return drop(std::move(problem));
        // The written set meets the very checks a set fetched in the two-line form meets.
        m_text.clear();
        m_text.append(m_lines.name).append(1, '\n');
        m_text.append(m_lines.line1).append(1, '\n');
        m_text.append(m_lines.line2).append(1, '\n');
        m_checked.clear();
        parseElementSetsInto(m_text, m_now, m_checked);
        if (m_checked.sets.size() == 1 && m_checked.dropped.empty()) {
            m_result.sets.push_back(std::move(m_checked.sets.front()));
            for (SetNote& note : m_checked.notes) { // a name cut to fit, say
                note.line = record.line;
                m_result.notes.push_back(std::move(note));
            }
            return;
        }
        drop("the set does not read back as written" +
             (m_checked.dropped.empty() ? std::string() : ": " + m_checked.dropped.front().reason));
    }

private:
    ParsedSets& m_result;
    std::int64_t m_now;
    TwoLineText m_lines;
    std::string m_text;
    ParsedSets m_checked;
};

} // namespace

ParsedSets parseOmmSets(std::string_view text, OmmEncoding encoding, std::int64_t now) {
    ParsedSets result;
    // Room for more records than the answer can hold, so the list is never moved while it
    // grows; room not used is never touched.
    result.sets.reserve(text.size() / (encoding == OmmEncoding::Csv ? 100 : 250));
    RecordChecker checker(result, now);
    const OmmRecordSink sink = [&checker](OmmRecord&& record) { checker.add(record); };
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
