#include "platform/detail/profile_text.h"

#include "platform/ascii_text.h"

#include <utility>
#include <vector>

namespace zvu::platform::profile_text {

namespace {

constexpr std::string_view kBlanks = " \t\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNewLineEnd = "\r\n";

std::string_view trimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(kBlanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view trim(std::string_view text) {
    return trimRight(trimLeft(text));
}

std::string_view withoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

enum class LineKind { Blank, Header, Entry, Bare };

// What one line says. The views point into the line's text.
struct LineMeaning {
    LineKind kind = LineKind::Blank;
    std::string_view name;      // a header's section name or an entry's key
    std::string_view value;     // an entry's value, trimmed, quotes kept
    std::size_t valueStart = 0; // where an entry's value starts in the line
};

LineMeaning interpret(std::string_view text) {
    LineMeaning meaning;
    const std::string_view line = trim(text);
    if (line.empty())
        return meaning;
    if (line.front() == '[') {
        if (const std::size_t close = line.rfind(']'); close != std::string_view::npos) {
            meaning.kind = LineKind::Header;
            meaning.name = trim(line.substr(1, close - 1));
            return meaning;
        }
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        meaning.kind = LineKind::Bare;
        return meaning;
    }
    meaning.kind = LineKind::Entry;
    meaning.name = trim(text.substr(0, equals));
    const std::string_view afterEquals = text.substr(equals + 1);
    const std::string_view value = trimLeft(afterEquals);
    meaning.valueStart = equals + 1 + (afterEquals.size() - value.size());
    meaning.value = trimRight(value);
    return meaning;
}

// The file as lines that keep their own ends, so a write changes only the lines it means to.
class ProfileText {
public:
    // Line indices of a section's body [begin, end); header is npos for the nameless part
    // before the first header.
    struct Section {
        std::size_t header;
        std::size_t begin;
        std::size_t end;
    };

    explicit ProfileText(std::string_view content) {
        if (content.starts_with(kByteOrderMark)) {
            m_byteOrderMark = kByteOrderMark;
            content.remove_prefix(kByteOrderMark.size());
        }
        std::size_t pos = 0;
        while (pos < content.size()) {
            const std::size_t stop = content.find_first_of("\r\n", pos);
            if (stop == std::string_view::npos) {
                m_lines.push_back({std::string(content.substr(pos)), std::string()});
                break;
            }
            const bool crLf =
                content[stop] == '\r' && stop + 1 < content.size() && content[stop + 1] == '\n';
            const std::size_t endSize = crLf ? 2 : 1;
            m_lines.push_back({std::string(content.substr(pos, stop - pos)),
                               std::string(content.substr(stop, endSize))});
            pos = stop + endSize;
        }
    }

    std::string bytes() const {
        std::string out = m_byteOrderMark;
        for (const Line& line : m_lines)
            out += line.text + line.end;
        return out;
    }

    LineMeaning meaning(std::size_t index) const { return interpret(m_lines[index].text); }

    // The first section of that name; the nameless part counts as the first section, "".
    std::optional<Section> findSection(std::string_view name) const {
        std::size_t end = nextHeader(0);
        if (name.empty())
            return Section{std::string_view::npos, 0, end};
        for (std::size_t header = end; header < m_lines.size(); header = end) {
            end = nextHeader(header + 1);
            if (equalsIgnoringAsciiCase(meaning(header).name, name))
                return Section{header, header + 1, end};
        }
        return std::nullopt;
    }

    std::optional<std::size_t> findKey(const Section& section, std::string_view key) const {
        for (std::size_t i = section.begin; i < section.end; ++i) {
            const LineMeaning line = meaning(i);
            if (line.kind == LineKind::Entry && equalsIgnoringAsciiCase(line.name, key))
                return i;
        }
        return std::nullopt;
    }

    // Where a new key of the section goes: after its last entry, so blank lines and notes
    // that end the section stay between the new key and the next section.
    std::size_t newKeyPosition(const Section& section) const {
        std::size_t position = section.begin;
        for (std::size_t i = section.begin; i < section.end; ++i) {
            if (meaning(i).kind == LineKind::Entry)
                position = i + 1;
        }
        return position;
    }

    // Keeps the line up to its value (the file's spelling and spacing of the key).
    void replaceValue(std::size_t index, std::string_view value) {
        Line& line = m_lines[index];
        line.text = line.text.substr(0, meaning(index).valueStart) + std::string(value);
    }

    void insertLine(std::size_t index, std::string text) {
        // A last line without an end needs one before anything can follow it.
        if (index > 0 && m_lines[index - 1].end.empty())
            m_lines[index - 1].end = kNewLineEnd;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index),
                       Line{std::move(text), std::string(kNewLineEnd)});
    }

    void appendLine(std::string text) { insertLine(m_lines.size(), std::move(text)); }

private:
    struct Line {
        std::string text;
        std::string end; // "\r\n", "\n", "\r", or "" for a last line without one
    };

    std::size_t nextHeader(std::size_t from) const {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            if (meaning(i).kind == LineKind::Header)
                return i;
        }
        return m_lines.size();
    }

    std::string m_byteOrderMark;
    std::vector<Line> m_lines;
};

// Section, key and value with their leading blanks already removed.
void storeInText(ProfileText& text, std::string_view section, std::string_view key,
                 std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::optional<ProfileText::Section> found = text.findSection(trimRight(section));
    if (!found) {
        // Built piecewise: g++ 12 warns falsely (-Wrestrict) on "[" + std::string(...).
        std::string header(1, '[');
        header.append(section).append(1, ']');
        text.appendLine(header);
        text.appendLine(entry);
        return;
    }
    if (const std::optional<std::size_t> line = text.findKey(*found, trimRight(key))) {
        if (text.meaning(*line).value != value)
            text.replaceValue(*line, value);
        return;
    }
    text.insertLine(text.newKeyPosition(*found), entry);
}

} // namespace

bool holdsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string readValue(const std::optional<std::string>& content, std::string_view section,
                      std::string_view key, std::string_view defaultValue, std::size_t bufferSize) {
    auto cut = [bufferSize](std::string_view text) {
        return std::string(text.substr(0, bufferSize == 0 ? 0 : bufferSize - 1));
    };
    if (content) {
        const ProfileText text(*content);
        if (const auto found = text.findSection(trim(section))) {
            if (const auto line = text.findKey(*found, trim(key)))
                return cut(withoutQuotes(text.meaning(*line).value));
        }
    }
    const std::size_t kept = defaultValue.find_last_not_of(' ');
    return cut(kept == std::string_view::npos ? std::string_view()
                                              : defaultValue.substr(0, kept + 1));
}

std::vector<std::string> keyNames(const std::optional<std::string>& content,
                                  std::string_view section) {
    std::vector<std::string> keys;
    if (!content)
        return keys;
    const ProfileText text(*content);
    if (const auto found = text.findSection(trim(section))) {
        for (std::size_t i = found->begin; i < found->end; ++i) {
            const LineMeaning line = text.meaning(i);
            if (line.kind == LineKind::Entry)
                keys.emplace_back(line.name);
        }
    }
    return keys;
}

std::string storeValue(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value) {
    ProfileText text(content);
    storeInText(text, trimLeft(section), trimLeft(key), trimLeft(value));
    return text.bytes();
}

} // namespace zvu::platform::profile_text
