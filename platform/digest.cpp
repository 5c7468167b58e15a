/*
 * Turns bytes into hexadecimal text, high half first, so 0x0a becomes "0a" and a size of 0 gives
 * "".
 */
#include "platform/digest.h"

namespace zvu::platform {

std::string lowerHex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xf];
    }
    return text;
}

} // namespace zvu::platform
