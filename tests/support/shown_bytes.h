#pragma once

#include "tools/common/box_transcript.h"

#include <string>
#include <vector>

namespace zvu::test {

// Control bytes shown as <CR>, <LF> or <1A>, so a failure message says which byte differs:
// the simulated box's way of showing them.
inline std::string visible(const std::string& bytes) {
    return tools::shownBytes(bytes);
}

// The lines of a text whose lines end in CR LF; a last line without one is marked.
inline std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start) + "<no line end>");
    return lines;
}

} // namespace zvu::test
