// Covers: platform/posix/digest.cpp, platform/digest.cpp
// SHA-256 by OpenSSL against the standard's published examples.
#include "platform/digest.h"
#include "tests/support/sha256_vectors.h"

#include <gtest/gtest.h>

namespace zvu::test {
namespace {

TEST(Digest, Sha256GivesThePublishedDigests) {
    for (const Sha256Vector& vector : publishedSha256Vectors()) {
        SCOPED_TRACE(vector.what);
        EXPECT_EQ(platform::sha256Hex(vector.message), vector.digest);
    }
}

} // namespace
} // namespace zvu::test
