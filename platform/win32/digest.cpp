/*
 * Computes a SHA-256 digest through the system's CNG library and returns it as lower-case hex. One
 * local object holds the provider and hash handles for a single pass: bytes go in with add, then
 * finish takes the digest once. A failure at any step gives an empty string.
 */
#include "platform/digest.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>

namespace zvu::platform {

namespace {

bool succeeded(NTSTATUS status) {
    return status >= 0;
}

// The provider and the hash object, closed in reverse order.
class Sha256 {
public:
    // A constructor that fails leaves m_hash null, which add and finish report as false.
    Sha256() {
        if (!succeeded(
                ::BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
            m_algorithm = nullptr;
            return;
        }
        if (!succeeded(::BCryptCreateHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0)))
            m_hash = nullptr;
    }
    ~Sha256() {
        if (m_hash != nullptr)
            ::BCryptDestroyHash(m_hash);
        if (m_algorithm != nullptr)
            ::BCryptCloseAlgorithmProvider(m_algorithm, 0);
    }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    bool add(std::string_view bytes) {
        // The length is a ULONG: large inputs go in pieces.
        while (m_hash != nullptr && !bytes.empty()) {
            // At most 1 GiB a piece: 2.5 GiB goes in as 1, 1 and 0.5.
            const auto piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
            auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
            if (!succeeded(::BCryptHashData(m_hash, data, piece, 0)))
                return false;
            bytes.remove_prefix(piece);
        }
        // Empty input skips the loop and still succeeds if the hash exists, so it has a digest
        // too.
        return m_hash != nullptr;
    }
    bool finish(unsigned char (&digest)[32]) {
        return m_hash != nullptr && succeeded(::BCryptFinishHash(m_hash, digest, sizeof digest, 0));
    }

private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_HASH_HANDLE m_hash = nullptr;
};

} // namespace

std::string sha256Hex(std::string_view bytes) {
    Sha256 hash;
    unsigned char digest[32];
    if (!hash.add(bytes) || !hash.finish(digest))
        return {};
    return lowerHex(digest, sizeof digest);
}

} // namespace zvu::platform
