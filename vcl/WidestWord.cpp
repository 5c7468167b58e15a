#include "vcl/WidestWord.h"

#include <algorithm>

namespace zvu::vcl {

bool WidestWord::Note(std::string_view shown, const Measure& width) {
    // A line that fits as a whole has no word that does not.
    if (width(shown) <= m_width)
        return false;
    bool wider = false;
    while (!shown.empty()) {
        const std::string_view word = shown.substr(0, shown.find(' '));
        if (!word.empty()) {
            const int wordWidth = width(word);
            if (wordWidth > m_width) {
                m_width = wordWidth;
                wider = true;
            }
        }
        shown.remove_prefix(std::min(word.size() + 1, shown.size()));
    }
    return wider;
}

} // namespace zvu::vcl
