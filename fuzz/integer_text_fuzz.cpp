// Integer texts: any input converts exactly when the C library reads the same grammar to
// the same value, StrToInt fails with the text in its message otherwise, and every 32-bit
// value written in decimal or as '$' hexadecimal (spaces, sign, zeros and letter case
// varied by the input) reads back as itself.
#include "fuzz/fuzz_support.h"
#include "settings/integer_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using zvu::settings::textToInteger;

bool allOf(std::string_view text, int (*test)(int)) {
    for (const char c : text) {
        if (test(static_cast<unsigned char>(c)) == 0)
            return false;
    }
    return true;
}

// The same grammar checked byte by byte and the value taken by strtoll / strtoull.
std::optional<std::int32_t> reference(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    if (text.front() == '$') {
        std::string_view digits = text.substr(1);
        if (digits.empty() || !allOf(digits, isxdigit))
            return std::nullopt;
        const std::size_t significant = digits.find_first_not_of('0');
        digits.remove_prefix(significant == std::string_view::npos ? digits.size() : significant);
        if (digits.size() > 8)
            return std::nullopt;
        const std::string copy(digits.empty() ? "0" : digits);
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(std::strtoull(copy.c_str(), nullptr, 16)));
    }
    std::string_view digits = text;
    if (digits.front() == '+' || digits.front() == '-')
        digits.remove_prefix(1);
    if (digits.empty() || !allOf(digits, isdigit))
        return std::nullopt;
    const std::string copy(text);
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A text for value shaped by the bits of style.
std::string spelled(std::int32_t value, std::uint8_t style, std::uint8_t pad) {
    std::string text(pad % 4, ' ');
    std::string digits;
    if ((style & 1) != 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, (style & 2) != 0 ? "%X" : "%x",
                      static_cast<unsigned>(static_cast<std::uint32_t>(value)));
        digits = hex;
        text += '$';
    } else {
        if (value >= 0 && (style & 2) != 0)
            text += '+';
        digits = std::to_string(value);
        if (digits.front() == '-') {
            text += '-';
            digits.erase(0, 1);
        }
    }
    text += std::string(pad / 4 % 8, '0');
    return text + digits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> converted = textToInteger(text);
    ZVU_FUZZ_CHECK(converted == reference(text));

    try {
        const std::int32_t value = zvu::settings::StrToInt(text);
        ZVU_FUZZ_CHECK(converted && value == *converted);
    } catch (const zvu::settings::ConversionError& error) {
        ZVU_FUZZ_CHECK(!converted);
        // what() is a C string: a NUL in the text ends the message there.
        const std::string message = "'" + text + "' is not a valid integer value";
        ZVU_FUZZ_CHECK(error.what() == message.substr(0, message.find('\0')));
    }

    if (size >= 6) {
        std::int32_t value = 0;
        std::memcpy(&value, data, sizeof value);
        const std::string written = spelled(value, data[4], data[5]);
        ZVU_FUZZ_CHECK(textToInteger(written) == value);
    }
    return 0;
}
