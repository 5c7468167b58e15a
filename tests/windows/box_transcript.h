#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zvu::test {

// What the simulated box (zvbox, on the host) wrote to its transcript: each read of the line
// as one chunk, its bytes decoded from the shown form (<CR>, <LF>, <1A>) and its time.
struct BoxChunk {
    std::string bytes;
    double atSeconds = 0;  // since the first chunk read, on the box's monotonic clock
    std::string timeOfDay; // the box's stamp, HH:MM:SS.uuuuuu in its own time zone
};

// The transcript file's size, to read later only what came after it.
std::size_t transcriptSize(const std::string& file);

// The chunks received after the first `from` bytes of the transcript; the box's answers and
// remarks are left out.
std::vector<BoxChunk> readBoxTranscript(const std::string& file, std::size_t from);

std::string concatenated(const std::vector<BoxChunk>& chunks);

} // namespace zvu::test
