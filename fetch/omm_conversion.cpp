/*
 * Turns the text fields of an orbit record into a name line and the two fixed-column lines of an
 * element set. Each number is parsed as an exact decimal, scaled to a whole count of the field's
 * last place, checked against the field's range and only then written, so no floating point takes
 * part. The writer appends fields strictly from left to right, since a field's column follows from
 * the width of those before it. The first line must be built before the second, which reuses its
 * catalogue field. The first problem ends the conversion with a reason that names the field.
 */
#include "fetch/omm_conversion.h"

#include "fetch/calendar.h"
#include "fetch/catalogue_number.h"
#include "fetch/decimal_text.h"
#include "fetch/element_sets.h"
#include "platform/ascii_text.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace zvu::fetch {

namespace {

using platform::trimmedBlanks;

// Indexed by the number of decimals: entry 4 is the 10000 units that make up 1.0000.
constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c))
            return false;
    }
    // Empty text is not a number, which also refuses an epoch that ends in a bare point.
    return !text.empty();
}

// Expects text that allDigits has accepted, and few enough digits for an int; the epoch's fields
// have four at most.
int digitsValue(std::string_view text) {
    int value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// The decimal digits of value, at least width of them (zeros in front), written to the end
// of buffer; gives where they start. The fields are built in place: a catalogue of tens of
// thousands of records makes no string per field.
char* decimalDigits(std::uint64_t value, std::size_t width, char* end) {
    char* at = end;
    // Runs at least once, so 0 gives "0" even with a width of 0. The digits come out last first,
    // hence the filling from the end backwards: 42 with a width of 5 becomes "00042".
    do {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (static_cast<std::size_t>(end - at) < width)
        *--at = '0';
    return at;
}

// value as at least width decimal digits, zeros in front.
void appendZeroPadded(std::string& line, std::uint64_t value, std::size_t width) {
    // Room for the 20 digits of the largest 64-bit value. A value wider than width is not cut and
    // would shift every later column, so callers check the range first.
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    const char* const digits = decimalDigits(value, width, end);
    line.append(digits, static_cast<std::size_t>(end - digits));
}

// value in decimal, blanks in front to width columns.
void appendRightAligned(std::string& line, std::uint64_t value, std::size_t width) {
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    const char* const digits = decimalDigits(value, 0, end);
    const auto size = static_cast<std::size_t>(end - digits);
    if (size < width)
        line.append(width - size, ' ');
    line.append(digits, size);
}

// A value from outside, fit to be quoted in a reason: short, printable.
std::string shown(std::string_view text) {
    constexpr std::size_t kLongest = 32;
    std::string result;
    // Cut after 32 bytes, with each byte outside printable ASCII shown as one question mark, so a
    // UTF-8 letter of two bytes gives two.
    for (const char c : trimmedBlanks(text).substr(0, kLongest)) {
        const auto byte = static_cast<unsigned char>(c);
        result += byte >= 0x20 && byte < 0x7f ? c : '?';
    }
    return trimmedBlanks(text).size() > kLongest ? result + "..." : result;
}

// Builds the two lines field by field; the first problem met stops it.
class TwoLineWriter {
public:
    explicit TwoLineWriter(const OmmRecord& record) : m_record(record) {}

    // The lines into lines; the problem when the record has no two-line form.
    bool write(TwoLineText& lines, std::string& problem) {
        // The order matters: firstLine fills m_catalogue, which secondLine writes again.
        if (name(lines.name) && firstLine(lines.line1) && secondLine(lines.line2))
            return true;
        problem = std::move(m_problem);
        return false;
    }

private:
    // Gives false so that a bool step can record its reason and stop in one return statement.
    bool fail(std::string problem) {
        m_problem = std::move(problem);
        return false;
    }

    // The field's value; a problem when it is missing or no number.
    std::optional<Decimal> number(std::string_view fieldName, const std::string& text) {
        if (trimmedBlanks(text).empty()) {
            fail(std::string(fieldName) + " is missing");
            return std::nullopt;
        }
        std::optional<Decimal> value = parseDecimal(text);
        if (!value)
            fail(std::string(fieldName) + " '" + shown(text) + "' is not a number");
        return value;
    }

    bool outOfRange(std::string_view fieldName, const std::string& text, std::string_view range) {
        return fail(std::string(fieldName) + " " + shown(text) + " is out of range (" +
                    std::string(range) + ")");
    }

    // A whole number from 0 to most.
    std::optional<std::uint64_t> integer(std::string_view fieldName, const std::string& text,
                                         std::uint64_t most, std::string_view range) {
        const std::optional<Decimal> value = number(fieldName, text);
        // The reason is recorded already; a second fail would replace it with a vaguer one.
        if (!value)
            return std::nullopt;
        if (!isInteger(*value)) {
            fail(std::string(fieldName) + " " + shown(text) + " is not a whole number");
            return std::nullopt;
        }
        const std::optional<std::uint64_t> magnitude = scaledMagnitude(*value, 0);
        // A minus sign is accepted on zero alone, so "-0" reads as 0.
        if (!magnitude || *magnitude > most || (value->negative && *magnitude != 0)) {
            outOfRange(fieldName, text, range);
            return std::nullopt;
        }
        return magnitude;
    }

    // "ddd.dddd" right-aligned in width columns, from 0 to most (in units of the last place).
    bool fixed(std::string& line, std::string_view fieldName, const std::string& text, int decimals,
               std::size_t width, std::uint64_t most, std::string_view range) {
        const std::optional<Decimal> value = number(fieldName, text);
        if (!value)
            return false;
        // INCLINATION 51.6416 with 4 decimals becomes 516416, compared with a limit of 1800000 for
        // 180.0000. The check is on the scaled value, so a tiny negative number that scales to 0
        // passes and is written without a sign.
        const std::optional<std::uint64_t> scaled = scaledMagnitude(*value, decimals);
        if (!scaled || *scaled > most || (value->negative && *scaled != 0))
            return outOfRange(fieldName, text, range);
        const std::uint64_t unit = kPowersOfTen[decimals];
        char buffer[48];
        char* const end = buffer + sizeof buffer;
        // Built from the right: 516416 gives "6416", then the point, then "51", and one blank
        // fills the 8 columns. The decimals need their zeros in front, or 51.0064 would come out
        // as 51.64.
        char* at = decimalDigits(*scaled % unit, static_cast<std::size_t>(decimals), end);
        *--at = '.';
        at = decimalDigits(*scaled / unit, 0, at);
        const auto size = static_cast<std::size_t>(end - at);
        if (size < width)
            line.append(width - size, ' ');
        line.append(at, size);
        return true;
    }

    bool name(std::string& out) {
        const std::string_view text = trimmedBlanks(m_record.objectName);
        if (text.empty())
            return fail("OBJECT_NAME is missing");
        // A line break inside the name would split the name line in two. Tabs and bytes from 0x80
        // up, as in UTF-8 text, are let through; the unsigned type keeps those bytes from
        // comparing as negative.
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && c != '\t') || byte == 0x7f)
                return fail("OBJECT_NAME holds a control character");
        }
        out = text;
        return true;
    }

    bool catalogue() {
        const std::optional<std::uint64_t> number =
            integer("NORAD_CAT_ID", m_record.noradCatId, 999999999, "0 to 999999999");
        if (!number)
            return false;
        // The cast loses nothing, as integer() has held the number to 999999999. The field is kept
        // for both lines.
        const std::optional<std::string> field =
            catalogueField(static_cast<std::uint32_t>(*number));
        if (!field)
            return fail("catalogue number " + std::to_string(*number) +
                        " has no two-line form (above " + std::to_string(kLargestTwoLineCatalogue) +
                        ")");
        m_catalogue = *field;
        return true;
    }

    bool classification(std::string& line) {
        const std::string_view text = trimmedBlanks(m_record.classificationType);
        if (text.empty())
            return fail("CLASSIFICATION_TYPE is missing");
        if (text.size() != 1 || text[0] < 'A' || text[0] > 'Z')
            return fail("CLASSIFICATION_TYPE '" + shown(text) + "' is not one capital letter");
        line += text[0];
        return true;
    }

    // "1998-067A" as "98067A  "; blanks for anything else.
    void designator(std::string& line) const {
        const std::string_view id = trimmedBlanks(m_record.objectId);
        const std::string_view piece = id.size() > 8 ? id.substr(8) : std::string_view();
        // The length is tested first in both statements, so substr cannot throw and id[4] exists.
        // An identifier that does not fit is no failure: the field is left blank and the
        // conversion goes on.
        bool valid = id.size() >= 9 && id.size() <= 11 && allDigits(id.substr(0, 4)) &&
                     id[4] == '-' && allDigits(id.substr(5, 3));
        for (const char c : piece)
            valid = valid && c >= 'A' && c <= 'Z';
        if (!valid) {
            line.append(8, ' ');
            return;
        }
        // Two digits of the year, three of the launch and one to three letters, filled up to 8
        // columns.
        line.append(id.substr(2, 2)).append(id.substr(5, 3)).append(piece);
        line.append(3 - piece.size(), ' ');
    }

    // YYYY-MM-DDTHH:MM:SS[.ffffff] in UTC (a closing Z allowed) as YYDDD.DDDDDDDD.
    bool epoch(std::string& line) {
        const std::string& text = m_record.epoch;
        std::string_view t = trimmedBlanks(text);
        if (t.empty())
            return fail("EPOCH is missing");
        const auto bad = [&] {
            return fail("EPOCH '" + shown(text) + "' is not a UTC date and time");
        };
        if (!t.empty() && t.back() == 'Z')
            t.remove_suffix(1);
        // The length test comes first, because each later index and substr relies on those 19
        // characters.
        if (t.size() < 19 || !allDigits(t.substr(0, 4)) || t[4] != '-' ||
            !allDigits(t.substr(5, 2)) || t[7] != '-' || !allDigits(t.substr(8, 2)) ||
            (t[10] != 'T' && t[10] != ' ') || !allDigits(t.substr(11, 2)) || t[13] != ':' ||
            !allDigits(t.substr(14, 2)) || t[16] != ':' || !allDigits(t.substr(17, 2)))
            return bad();
        std::string_view fraction;
        // Character 19 must be the point, and at least one digit has to follow it.
        if (t.size() > 19) {
            fraction = t.substr(20);
            if (t[19] != '.' || !allDigits(fraction))
                return bad();
        }
        int year = digitsValue(t.substr(0, 4));
        const int month = digitsValue(t.substr(5, 2));
        const int day = digitsValue(t.substr(8, 2));
        const int hour = digitsValue(t.substr(11, 2));
        const int minute = digitsValue(t.substr(14, 2));
        const int second = digitsValue(t.substr(17, 2));
        // The month is tested before daysInMonth is asked about it. A leap second, written as
        // second 60, is refused.
        if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
            minute > 59 || second > 59)
            return bad();
        // A hundred-millionth of a day is 864 microseconds, so the first six digits of the
        // second decide the rounding exactly: any digits after them cannot reach a boundary.
        std::uint64_t microseconds = 0;
        // Missing digits count as zeros: ".5" is 500000 microseconds.
        for (std::size_t i = 0; i < 6; ++i)
            microseconds = microseconds * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
        microseconds += (static_cast<std::uint64_t>(hour) * 3600 + minute * 60 + second) * 1000000;
        // Noon is 43200000000 microseconds and gives 50000000, written as ".50000000".
        std::uint64_t dayFraction = (microseconds + 432) / 864; // halves rounded up
        int dayOfTheYear = dayOfYear(platform::DateTime{year, month, day, 0, 0, 0, 0});
        // From 23:59:59.999568 on, the rounding reaches a whole day, which eight decimals cannot
        // hold, so it carries into the next day and perhaps the next year: the last microsecond of
        // 2024-12-31 becomes day 1 of 2025.
        if (dayFraction == 100000000) {
            dayFraction = 0;
            if (++dayOfTheYear > dayOfYear(platform::DateTime{year, 12, 31, 0, 0, 0, 0})) {
                ++year;
                dayOfTheYear = 1;
            }
        }
        // Tested after the carry, since that can change the year. The range spans exactly one
        // hundred years, so each two-digit year stands for one year only: 57 is 1957 and 56 is
        // 2056.
        if (year < 1957 || year > 2056)
            return fail("EPOCH '" + shown(text) +
                        "' is outside the years a two-line set can hold (1957 to 2056)");
        appendZeroPadded(line, static_cast<std::uint64_t>(year % 100), 2);
        appendZeroPadded(line, static_cast<std::uint64_t>(dayOfTheYear), 3);
        line += '.';
        appendZeroPadded(line, dayFraction, 8);
        return true;
    }

    // The first derivative of the mean motion: sign (a blank for plus), point, 8 decimals.
    bool meanMotionDot(std::string& line) {
        const std::optional<Decimal> value = number("MEAN_MOTION_DOT", m_record.meanMotionDot);
        if (!value)
            return false;
        const std::optional<std::uint64_t> scaled = scaledMagnitude(*value, 8);
        // The field has no place for a digit before the point, so a value that rounds up to 1 is
        // refused as well.
        if (!scaled || *scaled >= kPowersOfTen[8])
            return outOfRange("MEAN_MOTION_DOT", m_record.meanMotionDot, "-.99999999 to .99999999");
        // A negative value that rounds to zero gets a blank, not a minus sign.
        line += value->negative && *scaled != 0 ? '-' : ' ';
        line += '.';
        appendZeroPadded(line, *scaled, 8);
        return true;
    }

    // "smmmmm±e" for s0.mmmmm x 10^±e, the sign a blank for plus; zero as " 00000-0".
    bool exponentForm(std::string& line, std::string_view fieldName, const std::string& text) {
        const std::optional<Decimal> value = number(fieldName, text);
        if (!value)
            return false;
        // No digits means zero, which has no leading digit to normalise on.
        if (value->digits.empty()) {
            line += " 00000-0";
            return true;
        }
        // value = 0.digits x 10^exponent
        int exponent = value->exponent + static_cast<int>(value->digits.size());
        // Scaling by 5 - exponent puts five digits before the point whatever the value's size:
        // 0.00012345 is 0.12345 x 10^-3, so it is scaled by 8 places to 12345 and written as "
        // 12345-3".
        std::uint64_t mantissa = *scaledMagnitude(*value, 5 - exponent);
        if (mantissa == 100000) { // 0.999995 and up round to the next power of ten
            mantissa = 10000;
            ++exponent;
        }
        // The exponent has one column only. This test and the next follow the rounding above,
        // which may have raised the exponent by one.
        if (exponent > 9)
            return outOfRange(fieldName, text, "below 1E+9");
        if (exponent < -9) {
            // Smaller than the field's smallest normal value: its nearest value in the field.
            mantissa = *scaledMagnitude(*value, 14);
            // With the exponent held at -9, the mantissa loses leading digits instead: 1.234E-11
            // becomes " 01234-9". What rounds to nothing is written as plain zero, without its
            // sign.
            exponent = -9;
            if (mantissa == 0) {
                line += " 00000-0";
                return true;
            }
        }
        line += value->negative ? '-' : ' ';
        appendZeroPadded(line, mantissa, 5);
        line += exponent < 0 ? '-' : '+';
        line += static_cast<char>('0' + (exponent < 0 ? -exponent : exponent));
        return true;
    }

    bool firstLine(std::string& line) {
        // Assigned, not appended, so whatever the caller's string held is gone.
        line = "1 ";
        if (!catalogue())
            return false;
        line += m_catalogue;
        if (!classification(line))
            return false;
        line += ' ';
        designator(line);
        line += ' ';
        if (!epoch(line))
            return false;
        line += ' ';
        if (!meanMotionDot(line))
            return false;
        line += ' ';
        if (!exponentForm(line, "MEAN_MOTION_DDOT", m_record.meanMotionDdot))
            return false;
        line += ' ';
        if (!exponentForm(line, "BSTAR", m_record.bstar))
            return false;
        line += ' ';
        const std::optional<std::uint64_t> ephemerisType =
            integer("EPHEMERIS_TYPE", m_record.ephemerisType, 9, "0 to 9");
        if (!ephemerisType)
            return false;
        // The limit of 9 above makes this exactly one digit.
        line += static_cast<char>('0' + *ephemerisType);
        line += ' ';
        const std::optional<std::uint64_t> setNumber =
            integer("ELEMENT_SET_NO", m_record.elementSetNo, 9999, "0 to 9999");
        if (!setNumber)
            return false;
        appendRightAligned(line, *setNumber, 4);
        // Comes last, because the checksum covers everything before it in the line.
        line += static_cast<char>('0' + elementChecksum(line));
        return true;
    }

    bool secondLine(std::string& line) {
        line = "2 ";
        // Set by catalogue() during firstLine; without that call the field would be empty and all
        // later columns would shift.
        line += m_catalogue;
        line += ' ';
        if (!fixed(line, "INCLINATION", m_record.inclination, 4, 8, 1800000, "0 to 180"))
            return false;
        line += ' ';
        if (!fixed(line, "RA_OF_ASC_NODE", m_record.raOfAscNode, 4, 8, 3600000, "0 to 360"))
            return false;
        line += ' ';
        const std::optional<Decimal> eccentricity = number("ECCENTRICITY", m_record.eccentricity);
        if (!eccentricity)
            return false;
        // The field leaves out the zero and the point: 0.0006703 is written as "0006703". A value
        // that rounds to 1 therefore has no form here.
        const std::optional<std::uint64_t> digits = scaledMagnitude(*eccentricity, 7);
        if (!digits || *digits >= kPowersOfTen[7] || (eccentricity->negative && *digits != 0))
            return outOfRange("ECCENTRICITY", m_record.eccentricity, "0 to .9999999");
        appendZeroPadded(line, *digits, 7);
        line += ' ';
        if (!fixed(line, "ARG_OF_PERICENTER", m_record.argOfPericenter, 4, 8, 3600000, "0 to 360"))
            return false;
        line += ' ';
        if (!fixed(line, "MEAN_ANOMALY", m_record.meanAnomaly, 4, 8, 3600000, "0 to 360"))
            return false;
        line += ' ';
        // No blank follows this field: its 11 columns run straight into the revolution number.
        if (!fixed(line, "MEAN_MOTION", m_record.meanMotion, 8, 11, 9999999999, "0 to 99.99999999"))
            return false;
        // Large counts are accepted and cut to fit: 123456 is written as "23456", and 100007 as a
        // 7 behind four blanks.
        const std::optional<std::uint64_t> revolutions =
            integer("REV_AT_EPOCH", m_record.revAtEpoch, 999999999999999999, "0 and up");
        if (!revolutions)
            return false;
        // The field holds the revolution number's last five digits.
        appendRightAligned(line, *revolutions % 100000, 5);
        line += static_cast<char>('0' + elementChecksum(line));
        return true;
    }

    // A reference, so the record has to outlive the writer.
    const OmmRecord& m_record;
    std::string m_catalogue;
    std::string m_problem;
};

} // namespace

// Builds into a local, so a failed conversion gives the problem and no half-built lines.
OmmConversion toTwoLines(const OmmRecord& record) {
    OmmConversion result;
    TwoLineText lines;
    if (writeTwoLines(record, lines, result.problem))
        result.lines = std::move(lines);
    return result;
}

// Writes straight into the caller's strings, so a loop can pass the same ones again. After false
// they may hold part of a set and must not be used; problem is assigned only then, and keeps its
// old text on success.
bool writeTwoLines(const OmmRecord& record, TwoLineText& lines, std::string& problem) {
    return TwoLineWriter(record).write(lines, problem);
}

} // namespace zvu::fetch
