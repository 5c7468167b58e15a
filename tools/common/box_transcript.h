#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The simulated box's transcript, written by zvbox and read by the tests that look at what
// a program sent it. Each line: the time of day (HH:MM:SS.uuuuuu), the gap since the chunk
// read before ("%+10.6f" seconds, "         -" for the first one, " +0.000000" on a chunk's
// further lines), "rx" for bytes received or "tx" for an answer sent, then the bytes in
// their shown form. Lines starting with "#" are remarks. No toolkit, no system calls.
namespace zvu::tools {

// Printable bytes as they are, control and 8-bit bytes as <CR>, <LF> or <hex> (<1A>).
std::string shownBytes(std::string_view bytes);
// The bytes a shown form stands for.
std::string bytesShown(std::string_view shown);

// The line of bytes received: gapSeconds is the gap since the chunk before, nothing for the
// first chunk and 0 for a chunk's further lines.
std::string receivedLine(std::string_view stamp, std::optional<double> gapSeconds,
                         std::string_view bytes);
// The line of an answer sent.
std::string sentLine(std::string_view stamp, std::string_view bytes);

// What the transcript says was received: each read of the line as one chunk, its bytes and
// its time.
struct BoxChunk {
    std::string bytes;
    double atSeconds = 0;  // since the first chunk read, on the box's monotonic clock
    std::string timeOfDay; // the box's stamp, HH:MM:SS.uuuuuu in its own time zone
};

// The chunks received in a transcript's text; the box's answers and remarks are left out.
std::vector<BoxChunk> parseBoxTranscript(std::string_view text);

// The transcript file's size, to read later only what came after it.
std::size_t transcriptSize(const std::string& file);
// The chunks received after the first `from` bytes of the transcript file.
std::vector<BoxChunk> readBoxTranscript(const std::string& file, std::size_t from);

std::string concatenated(const std::vector<BoxChunk>& chunks);

} // namespace zvu::tools
