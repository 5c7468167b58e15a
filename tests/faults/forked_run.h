#pragma once

#include <chrono>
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

// The peak resident set of the calling process so far, in bytes.
long peakResidentBytes();

} // namespace zvu::test
