// Hand-written: the CSV rules (RFC 4180) are small, and no CSV library Debian packages is
// usable in the static Windows build.
#include "fetch/omm_csv.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace zvu::fetch {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of cells, read from a position in the text; the cells' storage is kept from line
// to line.
class CsvLineReader {
public:
    explicit CsvLineReader(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_at >= m_text.size(); }
    int lineNumber() const { return m_line; }

    // Reads the next line's cells; the problem of a malformed line, else empty.
    std::string readLine() {
        m_count = 0;
        std::string problem;
        for (;;) {
            std::string& cell = nextCell();
            if (m_at < m_text.size() && m_text[m_at] == '"') {
                if (!readQuoted(cell) && problem.empty())
                    problem = "a quoted cell does not end";
                // Only a separator or the line's end may follow the closing quote.
                if (m_at < m_text.size() && m_text[m_at] != ',' && !atLineEnd()) {
                    if (problem.empty())
                        problem = "text follows a quoted cell";
                    while (m_at < m_text.size() && m_text[m_at] != ',' && !atLineEnd())
                        ++m_at;
                }
            } else {
                std::size_t end = m_at;
                while (end < m_text.size() && m_text[end] != ',' && m_text[end] != '\n')
                    ++end;
                std::string_view plain = m_text.substr(m_at, end - m_at);
                if (!plain.empty() && plain.back() == '\r' &&
                    (end == m_text.size() || m_text[end] == '\n'))
                    plain.remove_suffix(1);
                cell.assign(plain);
                m_at = end;
            }
            if (m_at < m_text.size() && m_text[m_at] == ',') {
                ++m_at;
                continue;
            }
            skipLineEnd();
            return problem;
        }
    }

    std::size_t cellCount() const { return m_count; }
    const std::string& cell(std::size_t i) const { return m_cells[i]; }

    bool blankLine() const { return m_count == 1 && platform::trimmedBlanks(m_cells[0]).empty(); }

private:
    std::string& nextCell() {
        if (m_count == m_cells.size())
            m_cells.emplace_back();
        std::string& cell = m_cells[m_count++];
        cell.clear();
        return cell;
    }

    bool atLineEnd() const {
        return m_text[m_at] == '\n' ||
               (m_text[m_at] == '\r' && (m_at + 1 == m_text.size() || m_text[m_at + 1] == '\n'));
    }

    void skipLineEnd() {
        if (m_at < m_text.size() && m_text[m_at] == '\r')
            ++m_at;
        if (m_at < m_text.size() && m_text[m_at] == '\n') {
            ++m_at;
            ++m_line;
        }
    }

    // From the opening quote to past the closing one. A quoted cell ends on its own line:
    // one whose quote is not closed there is left at the line's end (false), so a stray
    // quote spoils its own line only, never the records after it.
    bool readQuoted(std::string& cell) {
        ++m_at;
        std::size_t lineEnd = m_text.find('\n', m_at);
        if (lineEnd == std::string_view::npos)
            lineEnd = m_text.size();
        else if (lineEnd > m_at && m_text[lineEnd - 1] == '\r')
            --lineEnd;
        for (;;) {
            std::size_t quote = m_text.find('"', m_at);
            if (quote >= lineEnd)
                quote = lineEnd;
            cell.append(m_text.substr(m_at, quote - m_at));
            m_at = quote;
            if (quote == lineEnd)
                return false;
            ++m_at;
            if (m_at < lineEnd && m_text[m_at] == '"') {
                cell += '"';
                ++m_at;
                continue;
            }
            return true;
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_line = 1;
    std::vector<std::string> m_cells;
    std::size_t m_count = 0;
};

} // namespace

std::optional<OmmDocumentFault> readOmmCsv(std::string_view text, const OmmRecordSink& sink) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    CsvLineReader reader(text);
    int headerLine = 0;
    while (!reader.atEnd() && headerLine == 0) {
        const int line = reader.lineNumber();
        reader.readLine(); // a malformed header shows as a missing column below
        if (!reader.blankLine())
            headerLine = line;
    }
    if (headerLine == 0)
        return OmmDocumentFault{1, "the answer holds no CSV header"};
    // Which member each column fills; a column named twice fills it once.
    std::vector<std::string OmmRecord::*> columns(reader.cellCount(), nullptr);
    bool named[std::size(kOmmFieldNames)] = {};
    for (std::size_t column = 0; column < reader.cellCount(); ++column) {
        const std::string_view name = platform::trimmedBlanks(reader.cell(column));
        for (std::size_t f = 0; f < std::size(kOmmFieldNames); ++f) {
            if (!named[f] && platform::equalsIgnoringAsciiCase(kOmmFieldNames[f].name, name)) {
                named[f] = true;
                columns[column] = kOmmFieldNames[f].member;
            }
        }
    }
    for (std::size_t f = 0; f < std::size(kOmmFieldNames); ++f) {
        // Without an international designator a set is still whole: its columns stay blank.
        if (!named[f] && kOmmFieldNames[f].member != &OmmRecord::objectId)
            return OmmDocumentFault{headerLine, "the CSV header has no " +
                                                    std::string(kOmmFieldNames[f].name) +
                                                    " column"};
    }
    while (!reader.atEnd()) {
        OmmRecord record;
        record.line = reader.lineNumber();
        record.problem = reader.readLine();
        if (reader.blankLine())
            continue;
        if (record.problem.empty() && reader.cellCount() != columns.size())
            record.problem = "the line has " + std::to_string(reader.cellCount()) +
                             " cells, the header " + std::to_string(columns.size());
        const std::size_t filled = std::min(reader.cellCount(), columns.size());
        for (std::size_t column = 0; column < filled; ++column) {
            if (columns[column] != nullptr)
                record.*columns[column] = reader.cell(column);
        }
        sink(std::move(record));
    }
    return std::nullopt;
}

} // namespace zvu::fetch
