#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvu::test {

// How long a serial write of bytes may take at a rate: twice the line time plus half a
// second. Off by a factor of 1000, a 1200 baud line would fail every element line.
struct WriteBoundCase {
    std::size_t bytes;
    std::int32_t bitsPerSecond;
    std::chrono::milliseconds bound;
};

inline const std::vector<WriteBoundCase>& writeBoundCases() {
    using std::chrono::milliseconds;
    static const std::vector<WriteBoundCase> cases = {
        {0, 9600, milliseconds(500)},
        {70, 1200, milliseconds(1666)}, // an element line at the slowest rate
        {480, 9600, milliseconds(1500)},
        {32 * 1024, 921600, milliseconds(1211)},
        {10, 4000000, milliseconds(500)},
        {1, 0, milliseconds(20500)}, // a rate that is not known counts as 1
    };
    return cases;
}

} // namespace zvu::test
