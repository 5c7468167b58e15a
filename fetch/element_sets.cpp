#include "fetch/element_sets.h"

#include "fetch/calendar.h"
#include "fetch/catalogue_number.h"
#include "platform/ascii_text.h"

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

bool looksLikeElementLine(std::string_view line) {
    return line.starts_with("1 ") || line.starts_with("2 ");
}

// The lines of a text, each without its line end (LF or CR LF) and trailing blanks, read as
// the reader comes to them with a few lines of lookahead, so no index of every line is built.
class Lines {
public:
    static constexpr std::size_t kAhead = 4;

    explicit Lines(std::string_view text) : m_rest(text) {}

    // The line k after the current one (0: the current one), or nothing past the end.
    const std::string_view* at(std::size_t k) {
        while (m_count <= k && readOne()) {
        }
        return k < m_count ? &m_ahead[(m_first + k) % kAhead] : nullptr;
    }
    // Moves past n lines that at() has shown.
    void skip(std::size_t n) {
        m_first = (m_first + n) % kAhead;
        m_count -= n;
        m_number += static_cast<int>(n);
    }
    // The 1-based number of the current line.
    int number() const { return m_number; }

private:
    bool readOne() {
        if (m_rest.empty())
            return false;
        const std::size_t end = m_rest.find('\n');
        std::string_view line = m_rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_ahead[(m_first + m_count) % kAhead] = withoutTrailingBlanks(line);
        ++m_count;
        m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
        return true;
    }

    std::string_view m_rest;
    std::string_view m_ahead[kAhead];
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    int m_number = 1;
};

// What a character adds to the modulo-10 checksum: a digit its value, a minus sign one.
// Branch-free, so the checking loops stay vector steps.
constexpr unsigned char checksumWeight(unsigned char c) {
    const auto digit = static_cast<unsigned char>(c - '0');
    return digit < 10 ? digit : static_cast<unsigned char>(c == '-');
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
    std::string_view name;
    const char* fault = nullptr;
    bool cut = false;
};

// One public source marks name lines with "0 " (its three-line form); a name never starts so,
// unless what follows would read as an element line.
std::string_view withoutThreeLineMark(std::string_view name) {
    while (name.starts_with("0 ")) {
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
    // A name line read as one for its leading blanks: without them it would read back from
    // the element file as an element line, and the set with it be lost.
    if (looksLikeElementLine(name)) {
        check.fault = "the name would read back as an element line";
        return check;
    }
    check.cut = name.size() > kNameLength;
    check.name = withoutTrailingBlanks(name.substr(0, kNameLength));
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

// Whether line passes every check lineFault makes but the catalogue number's, in one pass:
// branch-free over bytes, so the compiler takes the line in vector steps. It runs for both
// lines of every set of an answer, of a copy and of the newest file.
bool wellFormedLine(std::string_view line, char number) {
    if (line.size() != kLineLength || line[0] != number || line[1] != ' ' || !isDigit(line[68]))
        return false;
    unsigned char nonPrintable = 0;
    unsigned short sum = 0; // at most 68 x 9
    for (std::size_t i = 0; i < kLineLength - 1; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        nonPrintable |= static_cast<unsigned char>(static_cast<unsigned char>(c - 0x20) > 0x5e);
        sum = static_cast<unsigned short>(sum + checksumWeight(c));
    }
    return nonPrintable == 0 && line[68] - '0' == sum % 10;
}

// Why one element line fails on its own, or nothing; its catalogue key in key.
std::optional<std::string> lineFault(std::string_view line, char number, std::string& key) {
    const auto which = [number] { return std::string("line ") + number; };
    if (!printableAscii(line))
        return which() + " holds a character that is not printable ASCII";
    if (line.size() != kLineLength)
        return which() + " has " + std::to_string(line.size()) + " characters, not 69";
    if (line[0] != number || line[1] != ' ')
        return which() + " does not start with \"" + number + " \"";
    key = catalogueKey(line.substr(2, 5));
    if (key.empty())
        return which() + " has no catalogue number in columns 3-7";
    const int expected = elementChecksum(line);
    if (!isDigit(line[68]))
        return which() + " ends in '" + line[68] + "', not a checksum digit";
    if (line[68] - '0' != expected)
        return which() + " checksum is " + std::string(1, line[68]) + ", expected " +
               std::to_string(expected);
    return std::nullopt;
}

} // namespace

std::string catalogueKey(std::string_view text) {
    // The five columns' usual forms, read without the detour through the number.
    const std::string_view columns = platform::trimmedBlanks(text);
    if (columns.size() <= 5 && allDigits(columns)) {
        const std::size_t significant = columns.find_first_not_of('0');
        return significant == std::string_view::npos ? "0"
                                                     : std::string(columns.substr(significant));
    }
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
    if (looksLikeElementLine(name) || name.starts_with("0 "))
        return std::string("a name starting with \"")
            .append(name.substr(0, 2))
            .append("\" would not read back as a name");
    return std::nullopt;
}

bool readsBackAsItself(std::string_view name) {
    if (name.empty())
        return false;
    const NameCheck check = checkName(name);
    return !check.fault && !check.cut && check.name == name;
}

int elementChecksum(std::string_view line) {
    unsigned sum = 0;
    for (const char c : line.substr(0, 68))
        sum += checksumWeight(static_cast<unsigned char>(c));
    return static_cast<int>(sum % 10);
}

namespace {

// readElementSets for any taker: the list of a whole answer is made without a call through
// std::function for each set.
template <typename Take>
void readSets(std::string_view text, std::int64_t now, ParsedSets& findings, Take&& take) {
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    findings.cut = !text.empty() && text.back() != '\n';
    Lines lines(text);
    CheckedSet set;
    while (const std::string_view* current = lines.at(0)) {
        const std::string_view line = *current;
        const std::string_view* next = lines.at(1);
        const bool nameLine =
            !line.empty() && !looksLikeElementLine(line) && next && next->starts_with("1 ");
        if (!nameLine) {
            if (line.starts_with("1 ") && next && next->starts_with("2 ")) {
                ++findings.namelessSets;
                lines.skip(2);
                continue;
            }
            if (looksLikeElementLine(line))
                findings.dropped.push_back(
                    DroppedSet{lines.number(), std::string(), "an element line outside a set"});
            lines.skip(1);
            continue;
        }
        set.line = lines.number();
        set.sentName = platform::trimmedBlanks(line);
        set.line1 = *next;
        // A line 2 that is missing or is the next set's name belongs to no set here: only
        // the name and line 1 are consumed, so the next set still counts.
        const std::string_view* third = lines.at(2);
        const std::string_view* fourth = lines.at(3);
        const bool nextIsName =
            third && fourth && !looksLikeElementLine(*third) && fourth->starts_with("1 ");
        const bool hasLine2 = third && !third->empty() && !nextIsName;
        set.line2 = hasLine2 ? *third : std::string_view();
        lines.skip(hasLine2 ? 3 : 2);
        const auto drop = [&](std::string reason) {
            findings.dropped.push_back(
                DroppedSet{set.line, std::string(set.sentName), std::move(reason)});
        };
        if (!hasLine2) {
            drop("line 2 is missing");
            continue;
        }
        const NameCheck name = checkName(line);
        if (name.fault) {
            drop(name.fault);
            continue;
        }
        std::optional<std::string> fault;
        // Most sets pass as they are: both lines whole and the same number in the same
        // columns. Any other set takes the checks one by one, which say what fails.
        const bool usual = wellFormedLine(set.line1, '1') && wellFormedLine(set.line2, '2') &&
                           set.line1.substr(2, 5) == set.line2.substr(2, 5) &&
                           !(set.catalogue = catalogueKey(set.line1.substr(2, 5))).empty();
        if (!usual) {
            std::string key2;
            fault = lineFault(set.line1, '1', set.catalogue);
            if (!fault)
                fault = lineFault(set.line2, '2', key2);
            if (!fault && set.catalogue != key2)
                fault = "the catalogue numbers differ: line 1 has " +
                        std::string(platform::trimmedBlanks(set.line1.substr(2, 5))) + ", line 2 " +
                        std::string(platform::trimmedBlanks(set.line2.substr(2, 5)));
        }
        if (!fault) {
            const std::string_view field = set.line1.substr(18, 14);
            const std::optional<Epoch> epoch = parseEpoch(field);
            if (!epoch)
                fault = "the epoch '" + std::string(field) + "' is not valid";
            else if (epoch->seconds - now > kFutureEpochSeconds)
                fault = "the epoch '" + std::string(field) + "' lies " +
                        std::to_string((epoch->seconds - now) / 86400) +
                        " days after the time of this run";
            else
                set.epoch = epoch->ordered;
        }
        if (fault) {
            drop(std::move(*fault));
            continue;
        }
        set.name = name.name;
        set.nameCut = name.cut;
        take(set);
    }
}

} // namespace

void readElementSets(std::string_view text, std::int64_t now, ParsedSets& findings,
                     const std::function<void(CheckedSet&)>& take) {
    readSets(text, now, findings, take);
}

ParsedSets parseElementSets(std::string_view text, std::int64_t now) {
    ParsedSets result;
    // No set takes fewer bytes than two lines, a one-letter name and their ends.
    result.sets.reserve(text.size() / (2 * ElementLine::kSize + 4));
    parseElementSetsInto(text, now, result);
    return result;
}

void parseElementSetsInto(std::string_view text, std::int64_t now, ParsedSets& result) {
    readSets(text, now, result, [&result](CheckedSet& set) {
        if (set.nameCut)
            result.notes.push_back(SetNote{set.line, std::string(set.sentName),
                                           "name cut to " + std::to_string(kNameLength) +
                                               " characters: '" + std::string(set.name) + "'"});
        result.sets.push_back(ElementSet{std::string(set.name), ElementLine(set.line1),
                                         ElementLine(set.line2), std::move(set.catalogue),
                                         set.epoch});
    });
}

} // namespace zvu::fetch
