#include "answer_sets.h"

#include "omm_sets.h"

namespace zvu::fetch {

AnswerSets parseAnswer(std::string_view answer) {
    AnswerSets result;
    result.format = detectAnswerFormat(answer);
    switch (result.format) {
    case AnswerFormat::TwoLine:
        result.parsed = parseElementSets(answer);
        break;
    case AnswerFormat::OmmCsv:
        result.parsed = parseOmmSets(answer, OmmEncoding::Csv);
        break;
    case AnswerFormat::OmmJson:
        result.parsed = parseOmmSets(answer, OmmEncoding::Json);
        break;
    case AnswerFormat::None:
        result.parsed.dropped.push_back(
            DroppedSet{1, std::string(),
                       "the answer holds neither two-line element sets nor OMM records in CSV "
                       "or JSON"});
        break;
    }
    return result;
}

} // namespace zvu::fetch
