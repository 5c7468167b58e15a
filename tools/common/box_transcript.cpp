/*
 * Turns bytes into fixed-column text lines and reads such lines back into timed chunks.
 * parseBoxTranscript cuts a line at the columns receivedLine fills, undoes the byte form and adds
 * up the gaps. receivedLine spells out its own spacing, so a change there needs the same change in
 * the column constants. A caller can take transcriptSize first and hand it to readBoxTranscript
 * later to get only what was added.
 */
#include "tools/common/box_transcript.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zvu::tools {

namespace {

constexpr std::size_t kStampSize = 15; // HH:MM:SS.uuuuuu
constexpr std::size_t kGapAt = kStampSize + 2;
constexpr std::size_t kGapSize = 10;
// Counted from 0, the gap starts at column 17, the kind at 29 and the bytes at 33.
constexpr std::size_t kKindAt = kGapAt + kGapSize + 2;
constexpr std::size_t kBytesAt = kKindAt + 4;
constexpr std::string_view kNoGap = "         -";
constexpr std::string_view kSameChunk = " +0.000000";

// Takes upper case only, as shownBytes writes it: <1A> is decoded, <1a> stays four plain
// characters.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string gapText(std::optional<double> gapSeconds) {
    if (!gapSeconds)
        return std::string(kNoGap);
    char gap[32];
    std::snprintf(gap, sizeof gap, "%+10.6f", *gapSeconds);
    return gap;
}

} // namespace

std::string shownBytes(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            shown += "<CR>";
        } else if (byte == '\n') {
            shown += "<LF>";
        } else if (byte < 0x20 || byte >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", byte);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string bytesShown(std::string_view shown) {
    std::string bytes;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown.compare(i, 4, "<CR>") == 0) {
            bytes += '\r';
            i += 3;
        } else if (shown.compare(i, 4, "<LF>") == 0) {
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

std::string receivedLine(std::string_view stamp, std::optional<double> gapSeconds,
                         std::string_view bytes) {
    return std::string(stamp) + "  " + gapText(gapSeconds) + "  rx  " + shownBytes(bytes);
}

std::string sentLine(std::string_view stamp, std::string_view bytes) {
    // A 15-character stamp gets 14 spaces, which puts "tx" in the column of "rx". The count is
    // unsigned, so the stamp must not be longer than kKindAt.
    return std::string(stamp) + std::string(kKindAt - stamp.size(), ' ') + "tx  " +
           shownBytes(bytes);
}

std::vector<BoxChunk> parseBoxTranscript(std::string_view text) {
    std::vector<BoxChunk> chunks;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The length is tested first because compare throws when its position lies past the end of
        // the line.
        if (line.size() < kBytesAt || line.compare(kKindAt, 4, "rx  ") != 0)
            continue;
        const std::string stamp(line.substr(0, kStampSize));
        const std::string gap(line.substr(kGapAt, kGapSize));
        const std::string bytes = bytesShown(line.substr(kBytesAt));
        // One read may have been written as several lines. They share a stamp and carry a zero
        // gap, and both must match before their bytes are joined again; tx lines in between do not
        // matter.
        if (!chunks.empty() && gap == kSameChunk && chunks.back().timeOfDay == stamp) {
            chunks.back().bytes += bytes;
            continue;
        }
        // The first chunk of this part of the transcript starts the count, whatever came
        // before it.
        const double since = chunks.empty() ? 0 : std::strtod(gap.c_str(), nullptr);
        // Gaps add up: chunks with the gaps "-", +0.200000 and +1.500000 lie at 0, 0.2 and 1.7
        // seconds.
        chunks.push_back({bytes, chunks.empty() ? 0 : chunks.back().atSeconds + since, stamp});
    }
    return chunks;
}

std::size_t transcriptSize(const std::string& file) {
    // Opened at its end, so the position is the size. A file that cannot be opened counts as 0,
    // and a later read then starts at its beginning.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

std::vector<BoxChunk> readBoxTranscript(const std::string& file, std::size_t from) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseBoxTranscript(text);
}

std::string concatenated(const std::vector<BoxChunk>& chunks) {
    std::string bytes;
    for (const BoxChunk& chunk : chunks)
        bytes += chunk.bytes;
    return bytes;
}

} // namespace zvu::tools
