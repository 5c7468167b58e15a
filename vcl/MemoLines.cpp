/*
 * Cuts text into lines and keeps them in a deque that a cap trims from its oldest end. Split
 * stores nothing and returns views into its argument; Push stores a copy but drops nothing, so
 * DropOverCap has to follow the pushes. Push, DropOverCap and Clear keep m_length in step with
 * m_lines.
 */
#include "vcl/MemoLines.h"

#include <algorithm>

namespace zvu::vcl {

void MemoLines::SetCap(int maxLines, int maxChars) {
    m_maxLines = static_cast<std::size_t>(std::max(maxLines, 0));
    m_maxChars = static_cast<std::size_t>(std::max(maxChars, 0));
}

std::vector<std::string_view> MemoLines::Split(std::string_view text) const {
    if (m_maxChars > 0 && text.size() > m_maxChars)
        text.remove_prefix(text.size() - m_maxChars);
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n");
        // Text that ends in a line break gives an empty last line, and empty text gives one empty
        // line.
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
}

void MemoLines::Push(std::string_view bytes) {
    m_lines.emplace_back(bytes);
    m_length += bytes.size();
}

bool MemoLines::overCap() const {
    if (m_lines.size() <= 1)
        return false;
    if (m_maxLines > 0 && m_lines.size() > m_maxLines)
        return true;
    // With maxChars 10, lines of 4 and 5 bytes count 9 + 2 = 11 and stay; two of 5 count 12, so
    // the older goes.
    return m_maxChars > 0 && m_length + m_lines.size() > m_maxChars + 1;
}

std::vector<std::string> MemoLines::DropOverCap() {
    std::vector<std::string> dropped;
    while (overCap()) {
        m_length -= m_lines.front().size();
        dropped.push_back(std::move(m_lines.front()));
        m_lines.pop_front();
    }
    return dropped;
}

void MemoLines::Clear() {
    m_lines.clear();
    m_length = 0;
}

std::vector<std::string> MemoLines::Lines() const {
    return {m_lines.begin(), m_lines.end()};
}

} // namespace zvu::vcl
