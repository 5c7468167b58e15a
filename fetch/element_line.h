#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace zvu::fetch {

// One checked line of an element set, always kSize characters, kept in place: a large answer
// has tens of thousands of sets, and two heap blocks for each cost as much as reading them.
class ElementLine {
public:
    static constexpr std::size_t kSize = 69;

    ElementLine() { m_chars.fill(' '); }
    // The first kSize characters of line (blanks where it is shorter: a checked line is not).
    explicit ElementLine(std::string_view line) {
        const std::size_t size = std::min(line.size(), kSize);
        std::copy_n(line.begin(), size, m_chars.begin());
        std::fill(m_chars.begin() + static_cast<std::ptrdiff_t>(size), m_chars.end(), ' ');
    }

    static constexpr std::size_t size() { return kSize; }
    const char* data() const { return m_chars.data(); }
    char operator[](std::size_t i) const { return m_chars[i]; }
    std::string_view view() const { return {m_chars.data(), kSize}; }
    operator std::string_view() const { return view(); }
    std::string_view substr(std::size_t position,
                            std::size_t count = std::string_view::npos) const {
        return view().substr(position, count);
    }
    int compare(std::size_t position, std::size_t count, std::string_view text) const {
        return view().compare(position, count, text);
    }

    friend bool operator==(const ElementLine& a, const ElementLine& b) {
        return a.m_chars == b.m_chars;
    }
    friend bool operator==(const ElementLine& line, std::string_view text) {
        return line.view() == text;
    }
    friend std::ostream& operator<<(std::ostream& out, const ElementLine& line) {
        return out << line.view();
    }

private:
    std::array<char, kSize> m_chars;
};

} // namespace zvu::fetch
