/*
 * Turns the transcript's text lines back into the received bytes and their times. A size taken
 * with transcriptSize before an action can be passed to readBoxTranscript afterwards, which picks
 * lines by fixed columns, decodes them and joins those of one chunk. Nothing is kept between
 * calls, and a file that cannot be opened gives 0 or no chunks.
 */
#include "box_transcript.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zvu::test {

namespace {

// zvbox writes "HH:MM:SS.uuuuuu  <gap>  rx  <bytes>", the gap since the chunk before as
// "%+10.6f" ("         -" for the first one), a chunk's further lines with a gap of
// " +0.000000" and the same stamp.
constexpr std::size_t kStampSize = 15;
// With a stamp of 15 characters the gap starts at 17, the kind at 29 and the bytes at 33.
constexpr std::size_t kGapAt = kStampSize + 2;
constexpr std::size_t kGapSize = 10;
constexpr std::size_t kKindAt = kGapAt + kGapSize + 2;
constexpr std::size_t kBytesAt = kKindAt + 4;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A form is four characters long: three are skipped in its branch, the fourth by the loop. "<1A>"
// gives 1 * 16 + 10 = 26, while "<1a>" or a lone '<' is copied as it stands.
std::string decode(const std::string& shown) {
    std::string bytes;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '<' && shown.compare(i, 4, "<CR>") == 0) {
            bytes += '\r';
            i += 3;
        } else if (shown[i] == '<' && shown.compare(i, 4, "<LF>") == 0) {
            bytes += '\n';
            i += 3;
        } else if (shown[i] == '<' && i + 3 < shown.size() && shown[i + 3] == '>' &&
                   hexDigit(shown[i + 1]) >= 0 && hexDigit(shown[i + 2]) >= 0) {
            bytes += static_cast<char>(hexDigit(shown[i + 1]) * 16 + hexDigit(shown[i + 2]));
            i += 3;
        } else {
            bytes += shown[i];
        }
    }
    return bytes;
}

} // namespace

std::size_t transcriptSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

std::vector<BoxChunk> readBoxTranscript(const std::string& file, std::size_t from) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<BoxChunk> chunks;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < kBytesAt || line.compare(kKindAt, 4, "rx  ") != 0)
            continue;
        const std::string stamp = line.substr(0, kStampSize);
        const std::string gap = line.substr(kGapAt, kGapSize);
        const std::string bytes = decode(line.substr(kBytesAt));
        // Both must match: a zero gap alone could also be a new chunk with a later stamp.
        const bool sameChunk =
            !chunks.empty() && gap == " +0.000000" && chunks.back().timeOfDay == stamp;
        if (sameChunk) {
            chunks.back().bytes += bytes;
            continue;
        }
        // The first chunk of this part of the transcript starts the count, whatever came
        // before it.
        const double since = chunks.empty() ? 0 : std::strtod(gap.c_str(), nullptr);
        // Gaps add up: +0.250000 and then +0.100000 after the first chunk give 0, 0.25 and 0.35.
        chunks.push_back({bytes, chunks.empty() ? 0 : chunks.back().atSeconds + since, stamp});
    }
    return chunks;
}

std::string concatenated(const std::vector<BoxChunk>& chunks) {
    std::string bytes;
    for (const BoxChunk& chunk : chunks)
        bytes += chunk.bytes;
    return bytes;
}

} // namespace zvu::test
