#include "element_sets.h"

#include "ascii_text.h"
#include "calendar.h"
#include "catalogue_number.h"

#include <cstddef>
#include <optional>

namespace zvu::fetch {

namespace {

constexpr std::size_t kLineLength = 69;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool looksLikeElementLine(std::string_view line) {
    return startsWith(line, "1 ") || startsWith(line, "2 ");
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

// The name as the box gets it, or why the set cannot go there.
struct NameCheck {
    std::string name;
    std::optional<std::string> fault;
    bool cut = false;
};

// One public source marks name lines with "0 " (its three-line form); a name never starts so,
// unless what follows would read as an element line.
std::string_view withoutThreeLineMark(std::string_view name) {
    while (startsWith(name, "0 ")) {
        const std::string_view rest = platform::trimmedBlanks(name.substr(2));
        if (looksLikeElementLine(rest))
            break;
        name = rest;
    }
    return name;
}

NameCheck checkName(std::string_view line) {
    NameCheck check;
    const std::string_view name = withoutThreeLineMark(platform::trimmedBlanks(line));
    if (!printableAscii(name)) {
        check.fault = "the name holds a byte that is not printable ASCII";
        return check;
    }
    check.cut = name.size() > kNameLength;
    check.name = std::string(withoutTrailingBlanks(name.substr(0, kNameLength)));
    return check;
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

struct Epoch {
    std::int64_t ordered = 0; // as ElementSet::epoch
    std::int64_t seconds = 0; // since 1970 UTC, to the second
};

// YYDDD.DDDDDDDD; two-digit years 57-99 are 19xx, 00-56 20xx; the day within its year.
std::optional<Epoch> parseEpoch(std::string_view field) {
    if (field.size() != 14 || field[5] != '.' || !allDigits(field.substr(0, 5)) ||
        !allDigits(field.substr(6)))
        return std::nullopt;
    const int twoDigitYear = digits(field.substr(0, 2));
    const int day = digits(field.substr(2, 3));
    const int year = twoDigitYear >= 57 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
    if (day < 1 || day > (isLeapYear(year) ? 366 : 365))
        return std::nullopt;
    const std::int64_t fraction = digits(field.substr(6));
    const std::int64_t yearStart = secondsSinceEpoch(platform::DateTime{year, 1, 1, 0, 0, 0, 0});
    return Epoch{(static_cast<std::int64_t>(year) * 1000 + day) * 100000000 + fraction,
                 yearStart + (day - 1) * std::int64_t{86400} + fraction * 864 / 1000000};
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
    const std::optional<std::uint32_t> number = catalogueNumber(text);
    if (!number)
        return {};
    const std::optional<std::string> field = catalogueField(*number);
    if (!field)
        return std::to_string(*number);
    const std::size_t firstSignificant = field->find_first_not_of('0');
    return firstSignificant == std::string::npos ? "0" : field->substr(firstSignificant);
}

std::optional<std::string> nameLineFault(std::string_view name) {
    if (name.empty())
        return "a name cannot be empty";
    if (!printableAscii(name))
        return "a name holds only printable ASCII characters";
    if (name.size() > kNameLength)
        return "a name has at most " + std::to_string(kNameLength) + " characters, not " +
               std::to_string(name.size());
    if (looksLikeElementLine(name) || startsWith(name, "0 "))
        return std::string("a name starting with \"")
            .append(name.substr(0, 2))
            .append("\" would not read back as a name");
    return std::nullopt;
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

ParsedSets parseElementSets(std::string_view text, std::int64_t now) {
    ParsedSets result;
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    result.cut = !text.empty() && text.back() != '\n';
    const std::vector<std::string_view> lines = splitLines(text);
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string_view line = lines[i];
        const bool nameLine = !line.empty() && !looksLikeElementLine(line) &&
                              i + 1 < lines.size() && startsWith(lines[i + 1], "1 ");
        if (!nameLine) {
            if (startsWith(line, "1 ") && i + 1 < lines.size() && startsWith(lines[i + 1], "2 ")) {
                ++result.namelessSets;
                i += 2;
                continue;
            }
            if (looksLikeElementLine(line))
                result.dropped.push_back(DroppedSet{static_cast<int>(i + 1), std::string(),
                                                    "an element line outside a set"});
            ++i;
            continue;
        }
        const std::string sentName(platform::trimmedBlanks(line));
        const int first = static_cast<int>(i + 1);
        const std::string_view line1 = lines[i + 1];
        // A line 2 that is missing or is the next set's name belongs to no set here: only
        // the name and line 1 are consumed, so the next set still counts.
        const bool nextIsName = i + 3 < lines.size() && !looksLikeElementLine(lines[i + 2]) &&
                                startsWith(lines[i + 3], "1 ");
        const bool hasLine2 = i + 2 < lines.size() && !lines[i + 2].empty() && !nextIsName;
        i += hasLine2 ? 3 : 2;
        if (!hasLine2) {
            result.dropped.push_back(DroppedSet{first, sentName, "line 2 is missing"});
            continue;
        }
        const std::string_view line2 = lines[i - 1];
        const NameCheck name = checkName(line);
        std::optional<std::string> fault = name.fault;
        if (!fault)
            fault = lineFault(line1, '1');
        if (!fault)
            fault = lineFault(line2, '2');
        if (!fault && catalogueKey(line1.substr(2, 5)) != catalogueKey(line2.substr(2, 5)))
            fault = "the catalogue numbers differ: line 1 has " +
                    std::string(platform::trimmedBlanks(line1.substr(2, 5))) + ", line 2 " +
                    std::string(platform::trimmedBlanks(line2.substr(2, 5)));
        std::optional<Epoch> epoch;
        if (!fault) {
            const std::string field(line1.substr(18, 14));
            epoch = parseEpoch(field);
            if (!epoch)
                fault = "the epoch '" + field + "' is not valid";
            else if (epoch->seconds - now > kFutureEpochSeconds)
                fault = "the epoch '" + field + "' lies " +
                        std::to_string((epoch->seconds - now) / 86400) +
                        " days after the time of this run";
        }
        if (fault) {
            result.dropped.push_back(DroppedSet{first, sentName, *fault});
            continue;
        }
        if (name.cut)
            result.notes.push_back(SetNote{first, sentName,
                                           "name cut to " + std::to_string(kNameLength) +
                                               " characters: '" + name.name + "'"});
        result.sets.push_back(ElementSet{name.name, std::string(line1), std::string(line2),
                                         catalogueKey(line1.substr(2, 5)), epoch->ordered});
    }
    return result;
}

} // namespace zvu::fetch
