#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::vcl {

// The lines of a memo as exact bytes, and the rules every backend shows them by: what text
// makes of lines, and which of the oldest lines a cap drops. The backend shows each line it
// pushes and removes from its control the lines the cap drops.
class MemoLines {
public:
    // At most maxLines lines and about maxChars characters (bytes: the memo holds 8-bit
    // text); 0 means no limit.
    void SetCap(int maxLines, int maxChars);

    // The lines text makes: a CR LF, a lone CR and a lone LF each end one. Under a cap on
    // characters only the last maxChars bytes of text count.
    std::vector<std::string_view> Split(std::string_view text) const;

    // Appends a line; its bytes count against the cap on characters.
    void Push(std::string_view bytes);

    // Drops the oldest lines while there are too many or, counted as a text document counts
    // (a line's characters and one for its end), more than maxChars + 1 characters. The
    // newest line always stays. Gives what was dropped, oldest first.
    std::vector<std::string> DropOverCap();

    void Clear();
    bool Empty() const { return m_lines.empty(); }
    std::size_t Count() const { return m_lines.size(); }
    std::vector<std::string> Lines() const;
    // The line at index, the oldest at 0.
    const std::string& Line(std::size_t index) const { return m_lines[index]; }

private:
    bool overCap() const;

    std::deque<std::string> m_lines;
    std::size_t m_length = 0; // bytes of all lines, without their ends
    std::size_t m_maxLines = 0;
    std::size_t m_maxChars = 0;
};

} // namespace zvu::vcl
