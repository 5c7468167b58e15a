#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zvu::settings {

// Text to signed 32-bit integer: leading spaces, then an optional sign and decimal digits
// (within the signed 32-bit range), or '$' and hexadecimal digits (up to 32 significant
// bits, taken as the bit pattern). Nothing may follow the digits. Empty when it fails.
std::optional<std::int32_t> textToInteger(std::string_view text);

// A text that is no integer: "'<text>' is not a valid integer value".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& text);
};

// textToInteger, failing with ConversionError instead of giving nothing.
std::int32_t StrToInt(std::string_view text);

} // namespace zvu::settings
