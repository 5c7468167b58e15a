/*
 * Cuts a two-line element set into the texts of an OMM record by fixed columns, then writes such
 * records as CSV or JSON. The helpers turn single fields into their OMM form: the epoch into an
 * ISO time, the catalogue field into a plain number, the packed exponents into decimal text. Both
 * writers walk the field table of fetch/omm_record.h and reach the values through its member
 * pointers, so a name and its value stay paired. The column cutting relies on full-length,
 * well-formed lines and does not check them.
 */
#include "tests/fetch/omm_writer.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace zvu::test {

namespace {

using fetch::OmmRecord;

// Strips spaces but no other white space. A blank field becomes an empty string.
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Every character must be a digit: a space would count as -16, so a field that may be padded goes
// through trimmed() first. Empty text gives 0.
int number(std::string_view digits) {
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// Holds for 0 to 99 only, as the tens must fit one digit: 7 gives "07".
std::string twoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
}

// "-22483-4" (sign, five digits of a mantissa after the point, signed exponent) as
// "-.22483E-4"; zero as "0".
std::string fromExponentForm(std::string_view field) {
    // The mantissa alone decides about zero, so " 00000-0" becomes "0" whatever its sign and
    // exponent.
    if (field.substr(1, 5) == "00000")
        return "0";
    return std::string(field[0] == '-' ? "-" : "") + "." + std::string(field.substr(1, 5)) + "E" +
           std::string(field.substr(6, 2));
}

// Alpha-5 by its own table: A = 10 ... Z = 33 without I and O.
std::string catalogueNumberText(std::string_view field) {
    static constexpr std::string_view kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    const std::size_t letter = kLetters.find(field[0]);
    // A field without a letter goes through an int, which drops leading zeros: "07530" gives
    // "7530".
    if (letter == std::string_view::npos)
        return std::to_string(number(trimmed(field)));
    return std::to_string((static_cast<int>(letter) + 10) * 10000 + number(field.substr(1)));
}

// YYDDD.DDDDDDDD as an ISO date and time with microseconds: a hundred-millionth of a day is
// exactly 864 microseconds.
std::string isoEpoch(std::string_view field) {
    const int twoDigitYear = number(field.substr(0, 2));
    // Two-digit years turn over at 57: 57 to 99 mean 1957 to 1999, and 00 to 56 mean 2000 to 2056.
    const int year = twoDigitYear >= 57 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
    int day = number(field.substr(2, 3));
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const std::array<int, 12> monthDays = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30,
                                           31};
    int month = 1;
    // Takes whole months off the day of the year, which starts at 1. Day 287 of the leap year 2020
    // loses the 274 days up to September and leaves 13 October. The day must lie within its year,
    // since the table ends with December.
    while (day > monthDays[static_cast<std::size_t>(month - 1)])
        day -= monthDays[static_cast<std::size_t>(month++ - 1)];
    // The product can reach about 86 billion and needs 64 bits. For .20333880 it is 17568472320
    // microseconds, which is 04:52:48.472320.
    long long microseconds = static_cast<long long>(number(field.substr(6, 8))) * 864;
    const long long seconds = microseconds / 1000000;
    microseconds %= 1000000;
    std::string micro = std::to_string(microseconds);
    // Without the leading zeros 864 microseconds would read as .864 of a second instead of
    // .000864.
    micro.insert(0, 6 - micro.size(), '0');
    return std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day) + "T" +
           twoDigits(static_cast<int>(seconds / 3600)) + ":" +
           twoDigits(static_cast<int>(seconds / 60 % 60)) + ":" +
           twoDigits(static_cast<int>(seconds % 60)) + "." + micro;
}

// "74089B" becomes "1974-089B", with the same turn of the century as the epoch. A blank designator
// stays empty.
std::string objectId(std::string_view designator) {
    const std::string d = trimmed(designator);
    if (d.empty())
        return {};
    const int twoDigitYear = number(d.substr(0, 2));
    return std::to_string(twoDigitYear >= 57 ? 1900 + twoDigitYear : 2000 + twoDigitYear) + "-" +
           d.substr(2, 3) + d.substr(5);
}

// The field order of the CSV header: reversed, so no reader can rely on the struct's.
std::vector<const fetch::OmmFieldName*> csvColumns() {
    std::vector<const fetch::OmmFieldName*> columns;
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping. The
    // pointers lead into the table itself, not to copies.
    for (std::size_t i = std::size(fetch::kOmmFieldNames); i-- > 0;)
        columns.push_back(&fetch::kOmmFieldNames[i]);
    return columns;
}

std::string csvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    // A quote inside a quoted cell is doubled, as CSV readers expect.
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr std::string_view kHex = "0123456789abcdef";
            quoted += std::string("\\u00") + kHex[(c >> 4) & 0xf] + kHex[c & 0xf];
            continue;
        }
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The shortest text that reads back as the same double, as JSON serializers write numbers.
std::string shortestDouble(const std::string& text) {
    // Going through a double also mends the form, since JSON allows no number that starts with a
    // point: ".1845686" becomes 0.1845686 and "-.22483E-4" becomes -2.2483e-05. Text that is no
    // number would turn into 0, so text fields must not come here.
    const double value = std::strtod(text.c_str(), nullptr);
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc())
        throw std::runtime_error("to_chars failed for " + text);
    return std::string(buffer.data(), end);
}

} // namespace

// Offsets count from 0, one less than the column numbers of the two-line format. A line that ends
// before a field's offset makes substr or append throw std::out_of_range. The checksum digits at
// offset 68 are left out.
OmmRecord ommFromTwoLines(const std::string& name, const std::string& line1,
                          const std::string& line2) {
    OmmRecord r;
    r.objectName = name;
    r.objectId = objectId(std::string_view(line1).substr(9, 8));
    r.epoch = isoEpoch(std::string_view(line1).substr(18, 14));
    r.meanMotion = trimmed(std::string_view(line2).substr(52, 11));
    // The two-line form leaves out the decimal point of the eccentricity: "1845686" means
    // .1845686.
    r.eccentricity = std::string(".").append(line2, 26, 7);
    r.inclination = trimmed(std::string_view(line2).substr(8, 8));
    r.raOfAscNode = trimmed(std::string_view(line2).substr(17, 8));
    r.argOfPericenter = trimmed(std::string_view(line2).substr(34, 8));
    r.meanAnomaly = trimmed(std::string_view(line2).substr(43, 8));
    r.ephemerisType = line1.substr(62, 1);
    r.classificationType = line1.substr(7, 1);
    r.noradCatId = catalogueNumberText(std::string_view(line1).substr(2, 5));
    r.elementSetNo = trimmed(std::string_view(line1).substr(64, 4));
    r.revAtEpoch = trimmed(std::string_view(line2).substr(63, 5));
    r.bstar = fromExponentForm(std::string_view(line1).substr(53, 8));
    r.meanMotionDdot = fromExponentForm(std::string_view(line1).substr(44, 8));
    r.meanMotionDot = trimmed(std::string_view(line1).substr(33, 10));
    return r;
}

std::string ommCsv(const std::vector<OmmRecord>& records) {
    const std::vector<const fetch::OmmFieldName*> columns = csvColumns();
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i)
        text.append(i == 0 ? "" : ",").append(columns[i]->name);
    text += "\r\n";
    for (const OmmRecord& record : records) {
        // Rows use the same column list as the header, so cell i stands under name i.
        for (std::size_t i = 0; i < columns.size(); ++i)
            text.append(i == 0 ? "" : ",").append(csvCell(record.*columns[i]->member));
        text += "\r\n";
    }
    return text;
}

std::string ommJson(const std::vector<OmmRecord>& records, JsonValues values) {
    std::string text = "[";
    for (std::size_t n = 0; n < records.size(); ++n) {
        text += n == 0 ? "{" : ",\n{";
        bool first = true;
        for (const fetch::OmmFieldName& field : fetch::kOmmFieldNames) {
            const std::string& value = records[n].*field.member;
            // These four fields are quoted in both forms. The others are bare numbers under
            // JsonValues::Numbers, so a new text field has to be added here or it would pass
            // through strtod.
            const bool isText =
                field.member == &OmmRecord::objectName || field.member == &OmmRecord::objectId ||
                field.member == &OmmRecord::epoch || field.member == &OmmRecord::classificationType;
            text += (first ? "" : ", ") + jsonString(std::string(field.name)) + ": ";
            first = false;
            if (isText || values == JsonValues::Strings)
                text += jsonString(value);
            else
                text += shortestDouble(value);
        }
        text += "}";
    }
    return text + "]\n";
}

} // namespace zvu::test
