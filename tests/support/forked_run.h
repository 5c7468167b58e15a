#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace zvu::test {

// What a forked part of a test reports back: named texts (any bytes).
using Report = std::map<std::string, std::string>;

struct ForkedResult {
    bool ended = false; // within the timeout; otherwise the child was killed
    int status = 0;     // its wait status
    Report report;
};

// Runs body in a forked copy of the test process and waits for it, bounded by timeout. For
// what must not touch the test process itself (a file size limit, another user) and for
// measuring the peak memory of one step alone. gtest assertions do not reach the test from
// the child: body puts what the test checks into the report; an exception escaping body is
// reported as "exception".
ForkedResult runForked(const std::function<void(Report&)>& body, std::chrono::seconds timeout);

// The ordinary account that parts of a test run as when the test runs as root: root ignores
// file modes and a terminal's exclusive flag, so only such an account meets them.
constexpr uid_t kUnprivilegedId = 65534;
// For a forked child: drops to that account for good, with no supplementary groups. Throws
// std::runtime_error when it cannot (a test not run as root is that account's equal already
// and should not call this).
void becomeUnprivileged();
// Gives path (a file, a directory, a terminal) to that account, leaving its mode alone.
void handToUnprivileged(const std::filesystem::path& path);

// The peak resident set of the calling process so far, in bytes.
long peakResidentBytes();

} // namespace zvu::test
