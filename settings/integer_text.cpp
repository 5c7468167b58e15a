/*
 * Turns text into a signed 32-bit integer and offers a throwing form on top. textToInteger skips
 * leading spaces and hands the rest to hexadecimal after a '$', else to decimal; both walk the
 * digits once and give nothing at the first wrong character or range overrun. StrToInt turns that
 * nothing into a ConversionError quoting the text as given.
 */
#include "settings/integer_text.h"

#include <cstdint>
#include <limits>

namespace zvu::settings {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// '$' already taken; leading zeros do not count towards the 32 bits.
std::optional<std::int32_t> hexadecimal(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        // Tests the top four bits before the shift would lose them: "$FFFFFFFF" passes and gives
        // -1, while the ninth digit of "$100000000" finds 0x10000000 and is refused.
        if (digit < 0 || (value >> 28) != 0)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The magnitude may reach 2^31 for the most negative value.
    const std::int64_t limit =
        static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (!isDecimalDigit(c))
            return std::nullopt;
        // The limit is checked after each digit, so the magnitude stays at most ten times the
        // limit plus nine and 64 bits cannot overflow, however long the text.
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<std::int32_t> textToInteger(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    if (text.front() == '$')
        return hexadecimal(text.substr(1));
    return decimal(text);
}

ConversionError::ConversionError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value") {}

std::int32_t StrToInt(std::string_view text) {
    if (const std::optional<std::int32_t> value = textToInteger(text))
        return *value;
    throw ConversionError(std::string(text));
}

} // namespace zvu::settings
