// The text-line reader and writer on arbitrary bytes.
//
// Input: one control byte, then the file's bytes. An odd control byte puts a run of filler
// bytes before them, ending within 32 bytes of the reader's chunk size, so that CR, LF and
// Ctrl-Z fall across a chunk boundary.
//
// Properties: no line holds CR or Ctrl-Z; the lines, each followed by CR LF, give the file
// with the documented changes (cut at the first Ctrl-Z, a lone CR made CR LF, CR LF added
// after a last line without an end); the writer writes exactly that, and reading the
// written file gives the same lines again.
#include "fuzz/fuzz_support.h"
#include "platform/text_file.h"
#include "tests/support/line_rules.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zvu::platform::TextLineReader;
using zvu::platform::TextLineWriter;

std::vector<std::string> readLines(const std::filesystem::path& path) {
    TextLineReader reader(path.string());
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line))
        lines.push_back(line);
    ZVU_FUZZ_CHECK(!reader.readLine(line) && line.empty());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::string bytes;
    if ((data[0] & 1) != 0)
        bytes.assign(TextLineReader::kChunkSize - data[0] / 8, 'p');
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::filesystem::path source = zvu::fuzz::scratchDirectory() / "orbs001n.ele";
    const std::filesystem::path copy = zvu::fuzz::scratchDirectory() / "ZVU.ele";
    zvu::fuzz::writeBytes(source, bytes);

    const std::vector<std::string> lines = readLines(source);
    std::string joined;
    for (const std::string& line : lines) {
        ZVU_FUZZ_CHECK(line.find_first_of("\r\x1a") == std::string::npos);
        joined += line + "\r\n";
    }
    ZVU_FUZZ_CHECK(joined == zvu::test::rewrittenByTheLineRules(bytes));

    TextLineWriter writer(copy.string());
    for (const std::string& line : lines)
        writer.writeLine(line);
    writer.close();
    ZVU_FUZZ_CHECK(zvu::fuzz::readBytes(copy) == joined);
    ZVU_FUZZ_CHECK(readLines(copy) == lines);
    return 0;
}
