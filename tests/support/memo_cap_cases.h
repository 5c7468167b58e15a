#pragma once

#include <string>
#include <vector>

namespace zvu::test {

// Lines added to a memo under a cap, and the lines it keeps: the same for every backend.
struct MemoCapCase {
    int maxLines;
    int maxChars;
    std::vector<std::string> added;
    std::vector<std::string> kept;
};

inline const std::vector<MemoCapCase>& memoCapCases() {
    static const std::vector<MemoCapCase> cases = {
        {2, 0, {"1", "2", "3"}, {"2", "3"}},
        {2, 0, {"1\r\n2\n3\r4"}, {"3", "4"}},
        // Characters as a document counts them: each line's and one for its end.
        {0, 8, {"aaa", "bbb", "ccc"}, {"bbb", "ccc"}},
        {0, 4, {"0123456789"}, {"6789"}},
        // Right at the cap everything stays; one byte over, the oldest line goes.
        {0, 7, {"abc", "def"}, {"abc", "def"}},
        {0, 7, {"abc", "defg"}, {"defg"}},
        // The memo holds 8-bit text: the cap counts bytes, not what they decode to (é in
        // UTF-8 is two), and the control drops the line by its ANSI characters.
        {0, 6, {"a\xc3\xa9", "bcd"}, {"bcd"}},
    };
    return cases;
}

} // namespace zvu::test
