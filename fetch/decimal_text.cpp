#include "decimal_text.h"

#include "ascii_text.h"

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
    std::string digits;
    long long pointShift = 0; // digits after the point
    bool anyDigit = false;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        anyDigit = true;
        if (!digits.empty() || text[at] != '0')
            digits += text[at];
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && isDigit(text[at]); ++at) {
            anyDigit = true;
            ++pointShift;
            if (!digits.empty() || text[at] != '0') // a leading zero only moves the point
                digits += text[at];
        }
    }
    if (!anyDigit)
        return std::nullopt;
    long long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negativeExponent = text[at++] == '-';
        if (at == text.size() || !isDigit(text[at]))
            return std::nullopt;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            if (exponent < kExponentBound)
                exponent = exponent * 10 + (text[at] - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (at != text.size())
        return std::nullopt;
    std::size_t trailingZeros = 0;
    while (trailingZeros < digits.size() && digits[digits.size() - 1 - trailingZeros] == '0')
        ++trailingZeros;
    digits.resize(digits.size() - trailingZeros);
    if (digits.empty())
        return value.negative ? Decimal{true, {}, 0} : Decimal{};
    long long scale = exponent - pointShift + static_cast<long long>(trailingZeros);
    if (scale > kExponentBound)
        scale = kExponentBound;
    else if (scale < -kExponentBound)
        scale = -kExponentBound;
    value.digits = std::move(digits);
    value.exponent = static_cast<int>(scale);
    return value;
}

std::optional<std::uint64_t> scaledMagnitude(const Decimal& value, int decimals) {
    constexpr std::size_t kMostDigits = 18;
    if (value.digits.empty())
        return 0;
    const long long shift = static_cast<long long>(value.exponent) + decimals;
    const auto size = static_cast<long long>(value.digits.size());
    if (size + shift > static_cast<long long>(kMostDigits))
        return std::nullopt;
    if (size + shift < 0)
        return 0; // below a tenth of the last place: rounds to zero
    const std::size_t kept = static_cast<std::size_t>(size + (shift < 0 ? shift : 0));
    std::uint64_t result = 0;
    for (std::size_t i = 0; i < kept; ++i)
        result = result * 10 + static_cast<std::uint64_t>(value.digits[i] - '0');
    for (long long i = 0; i < shift; ++i)
        result *= 10;
    if (kept < value.digits.size() && value.digits[kept] >= '5')
        ++result;
    return result;
}

bool isInteger(const Decimal& value) {
    return value.exponent >= 0 || value.digits.empty();
}

} // namespace zvu::fetch
