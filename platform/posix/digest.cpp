#include "platform/digest.h"

#include <nettle/sha2.h>

#include <cstdint>

namespace zvu::platform {

// Nettle's (GnuTLS's own library): small, and quick to load and to start, where OpenSSL's
// library costs a run from the cache more than its whole digest.
std::string sha256Hex(std::string_view bytes) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    return lowerHex(digest, sizeof digest);
}

} // namespace zvu::platform
