/*
 * Builds the escaped copy in one pass over the bytes, so a multi-byte UTF-8 character becomes
 * several escapes.
 */
#include "fetch/printable_text.h"

namespace zvu::fetch {

std::string printableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7e) {
            shown += c;
            continue;
        }
        shown += "\\x";
        // High half first: 0x1b gives '1', then 'b'.
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xf];
    }
    return shown;
}

} // namespace zvu::fetch
