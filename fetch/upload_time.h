#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace zvu::fetch {

// How long zvupdate's upload dialogue takes for an element file of sets (three lines each)
// and a frequency file of frequencyLines lines: every line is followed by a 250 ms pause,
// and the dialogue's keys and closing pauses add 22.5 s. The box is driven blind, so this
// is the time, not an estimate of one.
std::chrono::milliseconds uploadDuration(std::size_t sets, std::size_t frequencyLines);

// An upload longer than this is worth a word: it keeps the box busy, and a daily run has a
// time limit.
inline constexpr std::chrono::minutes kLongUpload{20};

// "45 s", "4 min 10 s", "6 h 18 min".
std::string durationWords(std::chrono::milliseconds duration);

} // namespace zvu::fetch
