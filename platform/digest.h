#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zvu::platform {

// The SHA-256 digest of bytes as 64 lowercase hexadecimal digits, computed by the system's
// own implementation (Nettle's on Linux, CNG's on Windows). Empty when that fails, which
// a caller treats as a digest that matches nothing.
std::string sha256Hex(std::string_view bytes);

// Bytes as lowercase hexadecimal digits, two for each byte.
std::string lowerHex(const unsigned char* bytes, std::size_t size);

} // namespace zvu::platform
