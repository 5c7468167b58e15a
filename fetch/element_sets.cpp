#include "element_sets.h"

#include "ascii_text.h"

#include <cstddef>
#include <optional>

namespace zvu::fetch {

namespace {

constexpr std::size_t kLineLength = 69;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool looksLikeElementLine(std::string_view line) {
    return line.starts_with("1 ") || line.starts_with("2 ");
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(withoutTrailingBlanks(line));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool printableAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    }
    return true;
}

bool validName(std::string_view name) {
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f)
            return false;
    }
    return !platform::trimmedBlanks(name).empty();
}

int digits(std::string_view text) {
    int value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c))
            return false;
    }
    return !text.empty();
}

// YYDDD.DDDDDDDD; two-digit years 57-99 are 19xx, 00-56 20xx.
std::optional<std::int64_t> parseEpoch(std::string_view field) {
    if (field.size() != 14 || field[5] != '.' || !allDigits(field.substr(0, 5)) ||
        !allDigits(field.substr(6)))
        return std::nullopt;
    const int twoDigitYear = digits(field.substr(0, 2));
    const int day = digits(field.substr(2, 3));
    if (day < 1 || day > 366)
        return std::nullopt;
    const int year = twoDigitYear >= 57 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
    return (static_cast<std::int64_t>(year) * 1000 + day) * 100000000 + digits(field.substr(6));
}

// Why one element line fails on its own, or nothing.
std::optional<std::string> lineFault(std::string_view line, char number) {
    const std::string which = std::string("line ") + number;
    if (!printableAscii(line))
        return which + " holds a character that is not printable ASCII";
    if (line.size() != kLineLength)
        return which + " has " + std::to_string(line.size()) + " characters, not 69";
    if (line[0] != number || line[1] != ' ')
        return which + " does not start with \"" + number + " \"";
    if (catalogueKey(line.substr(2, 5)).empty())
        return which + " has no catalogue number in columns 3-7";
    const int expected = elementChecksum(line);
    if (!isDigit(line[68]))
        return which + " ends in '" + line[68] + "', not a checksum digit";
    if (line[68] - '0' != expected)
        return which + " checksum is " + std::string(1, line[68]) + ", expected " +
               std::to_string(expected);
    return std::nullopt;
}

} // namespace

std::string catalogueKey(std::string_view text) {
    const std::string_view number = platform::trimmedBlanks(text);
    if (number.size() == 5 && number[0] >= 'A' && number[0] <= 'Z' && allDigits(number.substr(1)))
        return std::string(number);
    if (number.size() > 5 || !allDigits(number))
        return {};
    const std::size_t firstSignificant = number.find_first_not_of('0');
    return firstSignificant == std::string_view::npos
               ? "0"
               : std::string(number.substr(firstSignificant));
}

int elementChecksum(std::string_view line) {
    int sum = 0;
    for (const char c : line.substr(0, 68)) {
        if (isDigit(c))
            sum += c - '0';
        else if (c == '-')
            sum += 1;
    }
    return sum % 10;
}

ParsedSets parseElementSets(std::string_view text) {
    ParsedSets result;
    const std::vector<std::string_view> lines = splitLines(text);
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string_view line = lines[i];
        const bool nameLine = !line.empty() && !looksLikeElementLine(line) &&
                              i + 1 < lines.size() && lines[i + 1].starts_with("1 ");
        if (!nameLine) {
            if (looksLikeElementLine(line))
                result.dropped.push_back(DroppedSet{static_cast<int>(i + 1), std::string(),
                                                    "an element line outside a set"});
            ++i;
            continue;
        }
        const std::string name(line);
        const int first = static_cast<int>(i + 1);
        const std::string_view line1 = lines[i + 1];
        // A line 2 that is missing or is the next set's name belongs to no set here: only
        // the name and line 1 are consumed, so the next set still counts.
        const bool nextIsName = i + 3 < lines.size() && !looksLikeElementLine(lines[i + 2]) &&
                                lines[i + 3].starts_with("1 ");
        const bool hasLine2 = i + 2 < lines.size() && !lines[i + 2].empty() && !nextIsName;
        i += hasLine2 ? 3 : 2;
        if (!hasLine2) {
            result.dropped.push_back(DroppedSet{first, name, "line 2 is missing"});
            continue;
        }
        const std::string_view line2 = lines[i - 1];
        std::optional<std::string> fault;
        if (!validName(name))
            fault = "the name holds a control character";
        if (!fault)
            fault = lineFault(line1, '1');
        if (!fault)
            fault = lineFault(line2, '2');
        if (!fault && catalogueKey(line1.substr(2, 5)) != catalogueKey(line2.substr(2, 5)))
            fault = "the catalogue numbers differ: line 1 has " +
                    std::string(platform::trimmedBlanks(line1.substr(2, 5))) + ", line 2 " +
                    std::string(platform::trimmedBlanks(line2.substr(2, 5)));
        std::optional<std::int64_t> epoch;
        if (!fault) {
            epoch = parseEpoch(line1.substr(18, 14));
            if (!epoch)
                fault = "the epoch '" + std::string(line1.substr(18, 14)) + "' is not valid";
        }
        if (fault) {
            result.dropped.push_back(DroppedSet{first, name, *fault});
            continue;
        }
        result.sets.push_back(ElementSet{name, std::string(line1), std::string(line2),
                                         catalogueKey(line1.substr(2, 5)), *epoch});
    }
    return result;
}

} // namespace zvu::fetch
