/*
 * Reads decimal text into a sign, significant digits and a power of ten, and rounds such values
 * with integer arithmetic. parseDecimal strips the zeros at both ends, and the other functions
 * rely on it: scaledMagnitude counts the digits to size its result, and isInteger judges by the
 * exponent's sign.
 */
#include "fetch/decimal_text.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <cstddef>

namespace zvu::fetch {

namespace {

// Exponents far beyond any field are held at this size, so no text can overflow the count.
constexpr int kExponentBound = 100000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<Decimal> parseDecimal(std::string_view text) {
    text = platform::trimmedBlanks(text);
    Decimal value;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        value.negative = text[at++] == '-';
    const std::size_t integerStart = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    const std::string_view integerDigits = text.substr(integerStart, at - integerStart);
    std::string_view fractionDigits;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionStart = ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        fractionDigits = text.substr(fractionStart, at - fractionStart);
    }
    // Refuses a sign or a point standing alone.
    if (integerDigits.empty() && fractionDigits.empty())
        return std::nullopt;
    long long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negativeExponent = text[at++] == '-';
        if (at == text.size() || !isDigit(text[at]))
            return std::nullopt;
        // Digits past the bound are still consumed, so the check for leftover text holds, but no
        // longer counted: the exponent stops at 999999 at most.
        for (; at < text.size() && isDigit(text[at]); ++at) {
            if (exponent < kExponentBound)
                exponent = exponent * 10 + (text[at] - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (at != text.size())
        return std::nullopt;
    // The significant digits: leading zeros only move nothing, trailing ones only the scale.
    // They are taken from the two runs of digits as if joined, without joining them first.
    const std::size_t whole = integerDigits.size();
    const std::size_t total = whole + fractionDigits.size();
    const auto digitAt = [&](std::size_t i) {
        return i < whole ? integerDigits[i] : fractionDigits[i - whole];
    };
    std::size_t first = 0;
    while (first < total && digitAt(first) == '0')
        ++first;
    // Zero drops its exponent but keeps its sign, so "-0.00" is a negative value without digits.
    if (first == total)
        return value.negative ? Decimal{true, {}, 0} : Decimal{};
    std::size_t end = total;
    // Needs no lower bound, as a digit other than zero is known to exist.
    while (digitAt(end - 1) == '0')
        --end;
    std::string digits;
    digits.reserve(end - first);
    if (first < whole)
        digits.append(integerDigits.substr(first, std::min(end, whole) - first));
    // For "00.0450" first is 3 and end is 5, so from is 1 and "45" is taken from the fraction
    // "0450".
    if (end > whole) {
        const std::size_t from = std::max(first, whole) - whole;
        digits.append(fractionDigits.substr(from, end - whole - from));
    }
    const auto trailingZeros = static_cast<long long>(total - end);
    // Each fraction digit lowers the exponent and each stripped trailing zero raises it: "00.0450"
    // gives 0 - 4 + 1 = -3, that is 45 x 10^-3.
    long long scale = exponent - static_cast<long long>(fractionDigits.size()) + trailingZeros;
    if (scale > kExponentBound)
        scale = kExponentBound;
    else if (scale < -kExponentBound)
        scale = -kExponentBound;
    value.digits = std::move(digits);
    value.exponent = static_cast<int>(scale);
    return value;
}

// Works on the digits alone and ignores the sign, which the caller has to apply.
std::optional<std::uint64_t> scaledMagnitude(const Decimal& value, int decimals) {
    constexpr std::size_t kMostDigits = 18;
    if (value.digits.empty())
        return 0;
    const long long shift = static_cast<long long>(value.exponent) + decimals;
    const auto size = static_cast<long long>(value.digits.size());
    // size + shift is the number of digits before rounding. Holding it to 18 keeps the
    // multiplications below within 64 bits.
    if (size + shift > static_cast<long long>(kMostDigits))
        return std::nullopt;
    if (size + shift < 0)
        return 0; // below a tenth of the last place: rounds to zero
    // A negative shift drops digits from the end. 15.00555103 at 4 decimals has ten digits and
    // shift -4, so 150055 is kept and the next digit, 5, rounds it to 150056.
    const std::size_t kept = static_cast<std::size_t>(size + (shift < 0 ? shift : 0));
    std::uint64_t result = 0;
    for (std::size_t i = 0; i < kept; ++i)
        result = result * 10 + static_cast<std::uint64_t>(value.digits[i] - '0');
    for (long long i = 0; i < shift; ++i)
        result *= 10;
    // The first dropped digit settles the rounding. It may be the very first one: 0.5 at 0
    // decimals keeps no digits and still becomes 1.
    if (kept < value.digits.size() && value.digits[kept] >= '5')
        ++result;
    return result;
}

// Holds because trailing zeros are stripped: "5.0" is stored as 5 x 10^0, so a negative exponent
// means a real fraction.
bool isInteger(const Decimal& value) {
    return value.exponent >= 0 || value.digits.empty();
}

} // namespace zvu::fetch
