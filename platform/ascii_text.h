#pragma once

#include <string>
#include <string_view>

namespace zvu::platform {

// Names on the original platform compare without regard to case for the letters A to Z
// only; every other byte compares exactly.
inline char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

inline bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Without the spaces and tabs at both ends (element lines and list items are padded so).
inline std::string_view trimmedBlanks(std::string_view text) {
    // Two plain loops: it runs for every cell of a large answer, where a search for either
    // of two characters costs more than the few blanks it skips.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

inline std::string asciiLowered(std::string text) {
    for (char& c : text)
        c = asciiLower(c);
    return text;
}

} // namespace zvu::platform
