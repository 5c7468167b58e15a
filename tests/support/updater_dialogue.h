#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zvu::test {

// One send of the updater's dialogue with the box and how long the updater waits before its
// next send.
struct Send {
    std::string bytes;
    std::chrono::milliseconds gapAfter;
    // Room for a flush to disk within the gap (kFlushAllowance).
    bool flushesSettings = false;
};

// Room for writing the settings file within a gap, which a busy disk can make take seconds.
constexpr std::chrono::milliseconds kFlushAllowance{3000};

constexpr std::size_t kClockTextSize = 17; // YY/MM/DD HH:MM:SS

// Every send the box should see in a pass with both options on, in order, for an element
// file and a frequency file of these lines; the clock text stands as 17 '#'.
inline std::vector<Send> expectedSends(const std::vector<std::string>& elementLines,
                                       const std::vector<std::string>& frequencyLines) {
    using namespace std::chrono_literals;
    std::vector<Send> sends = {
        {"Q\r", 1000ms}, {"3", 1000ms}, {"3", 1000ms}, {"Y", 1000ms}, {"N", 1000ms}};
    for (const std::string& line : elementLines)
        sends.push_back({line + '\r', 250ms});
    sends.push_back({"\x1a", 5500ms});
    for (const std::string& line : frequencyLines)
        sends.push_back({line + '\r', 250ms});
    sends.back().gapAfter += 1000ms; // the pause and read before the second Ctrl-Z
    sends.push_back({"\x1a", 5500ms});
    // Then the port closes, the upload is recorded in the settings file and the upload waits
    // 4 s before the clock dialogue opens the port again.
    sends.push_back({"Q\r", 1000ms + 4000ms, true});
    sends.push_back({"5", 200ms});
    sends.push_back({"\r", 200ms});
    sends.push_back({std::string(kClockTextSize, '#') + '\r', 100ms});
    sends.push_back({"Q\r", 0ms});
    return sends;
}

inline std::string concatenated(const std::vector<Send>& sends) {
    std::string bytes;
    for (const Send& send : sends)
        bytes += send.bytes;
    return bytes;
}

} // namespace zvu::test
