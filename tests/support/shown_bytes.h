#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zvu::test {

// Control bytes shown as <0D>, so a failure message says which byte differs.
inline std::string visible(const std::string& bytes) {
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", byte);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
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
