/*
 * Turns an answer into parsed sets by letting its detected format choose the parser, which gets
 * the answer as it came, byte order mark included. When no format is recognised, the result
 * carries an explanation in its dropped list instead of sets.
 */
#include "fetch/answer_sets.h"

#include "fetch/omm_sets.h"

namespace zvu::fetch {

namespace {

// Looks only at the opening bracket, unlike detectAnswerFormat, which also wants the closing one.
// That is how an array such as "[{..." is still known as JSON after it was classed as None.
bool looksLikeJson(std::string_view answer) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (answer.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        answer.remove_prefix(kByteOrderMark.size());
    const std::size_t first = answer.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && answer[first] == '[';
}

} // namespace

AnswerSets parseAnswer(std::string_view answer, std::int64_t now) {
    AnswerSets result;
    result.format = detectAnswerFormat(answer);
    switch (result.format) {
    case AnswerFormat::TwoLine:
        result.parsed = parseElementSets(answer, now);
        break;
    case AnswerFormat::OmmCsv:
        result.parsed = parseOmmSets(answer, OmmEncoding::Csv, now);
        break;
    case AnswerFormat::OmmJson:
        result.parsed = parseOmmSets(answer, OmmEncoding::Json, now);
        break;
    case AnswerFormat::None:
        if (looksLikeJson(answer)) {
            // A JSON document cut short: the parser's message says where.
            ParsedSets json = parseOmmSets(answer, OmmEncoding::Json, now);
            // No sets and a single dropped entry without a name is taken as the parser refusing
            // the whole document. Any other outcome is discarded in favour of the general message
            // below.
            if (json.sets.empty() && json.dropped.size() == 1 && json.dropped[0].name.empty()) {
                result.parsed = std::move(json);
                break;
            }
        }
        result.parsed.dropped.push_back(
            DroppedSet{1, std::string(),
                       "the answer holds neither two-line element sets nor OMM records in CSV "
                       "or JSON"});
        break;
    }
    return result;
}

} // namespace zvu::fetch
