// Covers: tools/zvbox/main.cpp, tools/common/box_transcript.cpp
// The built zvbox as a process: it links its terminal as ports/COM<n>, shows what arrives,
// answers CRs with its prompt and removes the link when told to end.
#include "platform/serial_device.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_config.h"
#include "tests/support/wait_until.h"
#include "tools/common/box_transcript.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// zvbox with its output in a file; killed at the end if the test has not ended it.
Process startZvbox(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<std::string> argv{ZVBOX_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return Process(argv, {.outputFile = output});
}

TEST(ZvboxTest, LinksThePortShowsWhatArrivesAnswersAndCleansUpOnSigterm) {
    TempConfig config;
    // Nothing here creates this directory, so the link found under it later shows that zvbox makes
    // its own config and ports directories.
    const fs::path configDir = config.root() / "elsewhere";
    const fs::path link = configDir / "ports" / "COM3";
    const fs::path ready = config.root() / "ready";
    const fs::path transcript = config.root() / "transcript";
    // The prompt is passed as the five characters \r\n> with real backslashes; zvbox has to turn
    // them into the three bytes CR, LF and > that are read back below.
    Process zvbox =
        startZvbox({"--config-dir", configDir.string(), "--port", "3", "--prompt", "\\r\\n>",
                    "--ready-file", ready.string(), "--transcript", transcript.string()},
                   config.root() / "stdout");
    ASSERT_TRUE(zvbox.started());
    // The ready file is the sign that the link is in place. Looking for the link before it appears
    // would race with the start of the process.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(ready); }, 10s));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(ready), fs::read_symlink(link).string() + "\n");

    platform::SerialDevice device;
    ASSERT_TRUE(device.open(link.string(), 9600)) << device.lastError().message();
    // The length is given because the bytes hold a NUL: without it the string would end after
    // \x1a, at four bytes instead of six.
    ASSERT_EQ(device.write(std::string("AT\r\x1a\0\xff", 6)), 6u);
    std::string answer;
    ASSERT_TRUE(waitUntil(
        [&] {
            char buffer[16];
            answer.append(buffer, device.read(buffer, sizeof buffer).value_or(0));
            return answer.size() >= 3;
        },
        5s));
    EXPECT_EQ(answer, "\r\n>");
    // <FF> is the last byte sent. Ending zvbox before it is shown could lose the tail of the
    // input.
    ASSERT_TRUE(
        waitUntil([&] { return readFile(transcript).find("<FF>") != std::string::npos; }, 5s));

    zvbox.signal(SIGTERM);
    EXPECT_EQ(zvbox.waitForExit(10s), 0);
    // symlink_status looks at the link itself. A plain exists(link) follows it and would also be
    // false for a leftover link whose terminal has gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));

    const std::string shown = readFile(transcript);
    EXPECT_NE(shown.find("rx  AT<CR>\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("tx  <CR><LF>>\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("rx  <1A><00><FF>\n"), std::string::npos) << shown;
    EXPECT_EQ(readFile(config.root() / "stdout"), shown);
    // The Windows tests read it back with the same format's parser.
    EXPECT_EQ(tools::concatenated(tools::parseBoxTranscript(shown)),
              std::string("AT\r\x1a\0\xff", 6));
}

TEST(ZvboxTest, EndsByItselfWhenIdleAfterData) {
    TempConfig config;
    const fs::path ready = config.root() / "ready";
    // The default config dir comes from XDG_CONFIG_HOME, which TempConfig points at.
    Process zvbox = startZvbox({"--idle-exit", "0.2", "--ready-file", ready.string()},
                               config.root() / "stdout");
    // The idle time of 0.2 s has to start with received data: reaching the open below may take
    // longer than that, and the link must still be there.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(ready); }, 10s));
    // No --port is passed, so this also checks that COM2 is the default.
    const fs::path link = config.portsDir() / "COM2";
    ASSERT_TRUE(fs::is_symlink(link));
    {
        platform::SerialDevice device;
        ASSERT_TRUE(device.open(link.string(), 9600));
        ASSERT_EQ(device.write("x"), 1u);
    }
    EXPECT_EQ(zvbox.waitForExit(10s), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_NE(readFile(config.root() / "stdout").find("rx  x\n"), std::string::npos);
}

TEST(BoxTranscript, ReadsBackWhatItWritesChunkByChunk) {
    std::string all;
    // All 256 byte values must survive the round trip, among them < and >, which the notation
    // itself uses.
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(tools::bytesShown(tools::shownBytes(all)), all);
    EXPECT_EQ(tools::shownBytes("AT\r\n\x1a"), "AT<CR><LF><1A>");

    const std::string text = "# zvbox: remark\n" +
                             tools::receivedLine("10:00:00.000001", std::nullopt, "1\r") + "\n" +
                             tools::receivedLine("10:00:00.000001", 0.0, "2\r") + "\n" +
                             tools::sentLine("10:00:00.000002", "\r\n>") + "\n" +
                             tools::receivedLine("10:00:01.250001", 1.25, "<3>") + "\n";
    // Five lines go in and two chunks come out: the remark and the sent line add none, and the
    // first two received lines, which share a time of day, become one.
    const std::vector<tools::BoxChunk> chunks = tools::parseBoxTranscript(text);
    ASSERT_EQ(chunks.size(), 2u) << text;
    EXPECT_EQ(chunks[0].bytes, "1\r2\r") << "one read of the line, shown on two lines";
    EXPECT_EQ(chunks[0].atSeconds, 0);
    EXPECT_EQ(chunks[0].timeOfDay, "10:00:00.000001");
    // A received <3> is text, not a byte in the angle-bracket notation, and must come back as
    // those three characters.
    EXPECT_EQ(chunks[1].bytes, "<3>");
    EXPECT_DOUBLE_EQ(chunks[1].atSeconds, 1.25);
}

} // namespace
} // namespace zvu::test
