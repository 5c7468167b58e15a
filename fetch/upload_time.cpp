#include "fetch/upload_time.h"

#include <string>

namespace zvu::fetch {

namespace {

using std::chrono::milliseconds;

// The updater's pause after each line it sends.
constexpr milliseconds kLinePause{250};
// Its fixed pauses around the lines: 0.5 s before the first key, 1 s after each of the five
// keys, 5.5 s after each Ctrl-Z, 1 s before the second one, 1 s after "Q" and 4 s once the
// port is closed.
constexpr milliseconds kDialoguePauses{500 + 5 * 1000 + 5500 + 1000 + 5500 + 1000 + 4000};

} // namespace

milliseconds uploadDuration(std::size_t sets, std::size_t frequencyLines) {
    return kDialoguePauses + kLinePause * static_cast<long long>(3 * sets + frequencyLines);
}

std::string durationWords(milliseconds duration) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string.
    const long long seconds = (duration.count() + 500) / 1000;
    std::string words;
    if (seconds < 60)
        return words.append(std::to_string(seconds)).append(" s");
    if (seconds < 3600) {
        words.append(std::to_string(seconds / 60)).append(" min");
        if (seconds % 60 != 0)
            words.append(" ").append(std::to_string(seconds % 60)).append(" s");
        return words;
    }
    const long long minutes = (seconds + 30) / 60;
    words.append(std::to_string(minutes / 60)).append(" h");
    if (minutes % 60 != 0)
        words.append(" ").append(std::to_string(minutes % 60)).append(" min");
    return words;
}

} // namespace zvu::fetch
