/*
 * Tells the form of an answer by tests that run from cheap to costly. The first character alone
 * rules out markup and a lone object, an array is judged by its two ends, then the first line is
 * tried as a CSV header, and the line-by-line search for a two-line pair comes last. The helpers
 * pass views into the caller's bytes, so nothing is copied.
 */
#include "fetch/answer_format.h"

#include "platform/ascii_text.h"

namespace zvu::fetch {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kWhiteSpace = " \t\r\n";

std::string_view withoutSpace(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    // A first non-blank character guarantees a last one, so the length cannot wrap.
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// A CSV header: comma-separated names (quotes around them allowed) among which are the
// catalogue number and the epoch.
bool isOmmCsvHeader(std::string_view line) {
    bool catalogue = false;
    bool epoch = false;
    for (;;) {
        const std::size_t comma = line.find(',');
        // Without a comma the count is npos and the rest of the line is taken, so the last column
        // is tested before the loop returns.
        std::string_view name = platform::trimmedBlanks(line.substr(0, comma));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        catalogue = catalogue || platform::equalsIgnoringAsciiCase(name, "NORAD_CAT_ID");
        epoch = epoch || platform::equalsIgnoringAsciiCase(name, "EPOCH");
        if (comma == std::string_view::npos)
            return catalogue && epoch;
        line.remove_prefix(comma + 1);
    }
}

bool holdsTwoLineSet(std::string_view text) {
    bool afterLine1 = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (afterLine1 && line.substr(0, 2) == "2 ")
            return true;
        // Set afresh on each line, so the "2 " line must follow directly: a blank line between the
        // two breaks the pair.
        afterLine1 = line.substr(0, 2) == "1 ";
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return false;
}

} // namespace

AnswerFormat detectAnswerFormat(std::string_view answer) {
    if (answer.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        answer.remove_prefix(kByteOrderMark.size());
    const std::string_view text = withoutSpace(answer);
    if (text.empty() || text.front() == '<' || text.front() == '{')
        return AnswerFormat::None;
    if (text.front() == '[') {
        const std::string_view inside = withoutSpace(text.substr(1));
        // "[ ]" leaves "]" here, so an empty array counts as JSON; a lone "[" leaves nothing and
        // does not.
        const bool opensAnObject = !inside.empty() && (inside.front() == '{' || inside == "]");
        return opensAnObject && text.back() == ']' ? AnswerFormat::OmmJson : AnswerFormat::None;
    }
    std::string_view firstLine = text.substr(0, text.find('\n'));
    if (!firstLine.empty() && firstLine.back() == '\r')
        firstLine.remove_suffix(1);
    if (isOmmCsvHeader(firstLine))
        return AnswerFormat::OmmCsv;
    return holdsTwoLineSet(text) ? AnswerFormat::TwoLine : AnswerFormat::None;
}

} // namespace zvu::fetch
