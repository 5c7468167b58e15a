#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zvu::fetch {

// A number exactly as its decimal text gives it: digits x 10^exponent. Values are worked on
// in this form, never as binary floating point, so that a published 15.00555103 is written as
// 15.00555103 and no round trip changes a digit.
struct Decimal {
    bool negative = false;
    std::string digits; // without leading or trailing zeros; empty for zero
    int exponent = 0;
};

// Reads [+|-]digits[.digits][e|E[+|-]digits] with blanks around, digits on at least one side
// of the point (".5", "5." and "-.22483E-4" are numbers); nothing for any other text.
std::optional<Decimal> parseDecimal(std::string_view text);

// The value's magnitude x 10^decimals rounded to an integer, halves away from zero; nothing
// when that has more than 18 digits.
std::optional<std::uint64_t> scaledMagnitude(const Decimal& value, int decimals);

// Whether the value has no fractional part.
bool isInteger(const Decimal& value);

} // namespace zvu::fetch
