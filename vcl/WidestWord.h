#pragma once

#include <functional>
#include <string_view>

namespace zvu::vcl {

// The widest word of a memo's lines, which the memo grows to show whole: its lines wrap
// between words (at blanks), so only a word wider than the memo (a separator of '=') would
// be cut. The backend measures a text in the memo's font; this decides what to measure.
class WidestWord {
public:
    // The width of shown text in the backend's pixels.
    using Measure = std::function<int(std::string_view shown)>;

    // Notes the words of a line as shown; true when one is wider than any before.
    bool Note(std::string_view shown, const Measure& width);
    // 0 while no word was noted.
    int Width() const { return m_width; }
    // The font changed: every width noted so far is void.
    void Reset() { m_width = 0; }

private:
    int m_width = 0;
};

} // namespace zvu::vcl
