// Covers: updater/Unit1.cpp (staging), platform/text_lines.cpp, platform/posix/text_file.cpp
// Element files far beyond the usual few hundred short lines: 100,000 lines, one line of
// 10 MB, any byte (NULs included) inside lines. Staged byte for byte by the line rules,
// with memory bounded by the longest line rather than by the file.
#include "tests/updater/updater_fixture.h"

#include "tests/support/forked_run.h"
#include "tests/support/line_rules.h"

#include <random>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Any byte but CR and Ctrl-Z, so lines hold NULs, LFs and bytes above 127.
std::string lineBytes(std::mt19937& random, std::size_t length) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string line;
    line.reserve(length);
    while (line.size() < length) {
        const char c = static_cast<char>(byte(random));
        if (c != '\r' && c != '\x1a')
            line += c;
    }
    return line;
}

struct LargeFile {
    const char* name;
    std::string content;
    std::size_t longestLine;
};

LargeFile manyLines() {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> length(0, 300);
    std::uniform_int_distribution<int> end(0, 9);
    LargeFile file{"100000Lines", {}, 0};
    for (int i = 0; i < 100'000; ++i) {
        const std::size_t size = length(random);
        file.longestLine = std::max(file.longestLine, size);
        file.content += lineBytes(random, size);
        file.content += end(random) == 0 ? "\r" : "\r\n"; // lone CRs now and then
    }
    file.content += lineBytes(random, 50); // a last line without an end
    return file;
}

LargeFile oneHugeLine() {
    std::mt19937 random(11);
    constexpr std::size_t kSize = 10u << 20;
    return {"OneLineOf10MB", lineBytes(random, kSize) + "\r\nafter\x1a not staged", kSize};
}

TEST_F(UpdaterTest, HugeElementFilesAreStagedExactlyInMemoryBoundedByTheLongestLine) {
    // Growing a line's buffer and copying it to the writer costs a few times the line;
    // reading the whole file would cost the file. AddressSanitizer holds on to freed blocks
    // for a while (its quarantine), so there each outgrown buffer of a line counts too.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kLineFactor = 6;
#else
    constexpr long kLineFactor = 4;
#endif
    constexpr long kBase = 8L << 20;
    const std::string warmUpPath = (config.root() / "warm-up").string() + "/";
    config.writeFile("warm-up/Freq.dat", "F1\r\n");
    config.writeFile("warm-up/orbs002n.ele", "E1\r\n");
    for (const auto& make : {manyLines, oneHugeLine}) {
        LargeFile file = make();
        SCOPED_TRACE(file.name);
        fs::remove_all(elementPath);
        writeSettings({.pathKepler = elementPath, .lastFile = "orbs001n.ele"});
        writeElementFile("Freq.dat", "F1\r\n");
        writeElementFile("orbs002n.ele", file.content);
        const std::string expected = rewrittenByTheLineRules(file.content);
        const std::size_t sourceSize = file.content.size();
        file.content = std::string(); // not part of what the child measures

        const ForkedResult run = runForked(
            [&](Report& report) {
                // A first pass over a small file brings in every page of code a pass runs,
                // so what the second one adds is its own data.
                writeSettings({.pathKepler = warmUpPath, .lastFile = "orbs001n.ele"});
                makeForms();
                runPass();
                zvupdate::ResetGlobalsForTest();
                writeSettings({.pathKepler = elementPath, .lastFile = "orbs001n.ele"});
                makeForms();
                const long before = peakResidentBytes();
                report["quit"] = runPass() ? "yes" : "no";
                report["grew"] = std::to_string(peakResidentBytes() - before);
            },
            120s);

        ASSERT_TRUE(run.ended) << "the pass ends";
        ASSERT_EQ(run.report.count("exception"), 0u) << run.report.at("exception");
        EXPECT_EQ(run.report.at("quit"), "yes");
        EXPECT_TRUE(readElementFile("ZVU.ele") == expected) << "staged byte for byte";
        const long grew = std::stol(run.report.at("grew"));
        const long bound = kLineFactor * static_cast<long>(file.longestLine) + kBase;
        EXPECT_LT(grew, bound) << "peak memory grew by " << grew << " bytes for a source of "
                               << sourceSize << " bytes";
    }
}

} // namespace
} // namespace zvu::test
