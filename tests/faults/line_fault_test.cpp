// Covers: updater/Unit1.cpp (the upload), serial/VXCom32.cpp, platform/posix/serial_device.cpp
// The far end of the serial line misbehaving during an upload: it vanishes, or it floods
// the line for the whole upload. The pass must keep its pauses, lose no setting and end.
#include "tests/updater/updater_fixture.h"

#include "serial/VXCom32.h"
#include "tests/support/pty_box.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace zvu::test {
namespace {

using namespace std::chrono_literals;

constexpr int kBoxPort = 3;
const std::string kSeparator(44, '=');

std::vector<std::string> numberedLines(int count, std::size_t width, char tag) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line = tag + std::to_string(i) + " ";
        line.resize(width, static_cast<char>('a' + i % 26));
        lines.push_back(line);
    }
    return lines;
}

std::string allBytes(const std::vector<Step>& steps) {
    std::string bytes;
    for (const Step& step : steps)
        bytes += step.bytes;
    return bytes;
}

std::vector<std::uint32_t> pausesOf(const std::vector<Step>& steps) {
    std::vector<std::uint32_t> pauses;
    for (const Step& step : steps)
        pauses.push_back(step.ms);
    return pauses;
}

class LineFaultTest : public UpdaterTest {
protected:
    LineFaultTest() : box(config.portsDir(), kBoxPort) {}

    void prepare(const std::vector<std::string>& elements,
                 const std::vector<std::string>& frequencies, bool time) {
        writeSettings({.commport = std::to_string(kBoxPort),
                       .pathKepler = elementPath,
                       .lastFile = "orbs001n.ele",
                       .time = time,
                       .kepler = true});
        writeElementFile("Freq.dat", withCrLf(frequencies));
        writeElementFile("orbs002n.ele", withCrLf(elements));
        iniBefore = readFile(config.iniPath());
        makeForms();
    }

    PtyBox box;
    std::string iniBefore;
};

// The upload's log after a failed write, and the clock update that follows it.
void expectLogAfterVanishing(const std::vector<std::string>& log) {
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[3], "Uploaded new kepler file");
    EXPECT_TRUE(log[4].starts_with("Error writing to COM3: ")) << log[4];
    EXPECT_GT(log[4].size(), std::string("Error writing to COM3: ").size()) << "with a reason";
    EXPECT_EQ(log[5], "Updating clock Zenivox");
    EXPECT_TRUE(log[6].starts_with("Error ")) << "the clock finds no box either: " << log[6];
    EXPECT_EQ(log[7], kSeparator);
}

TEST_F(LineFaultTest, FarEndVanishingBetweenLinesEndsUploadButNotThePass) {
    const auto elements = numberedLines(40, 100, 'E');
    const auto frequencies = numberedLines(3, 20, 'F');
    prepare(elements, frequencies, /*time=*/true);
    const std::vector<Step> full = uploadSteps(elements, frequencies);
    constexpr std::size_t kLinesSent = 10;
    // Pause 0 follows the opening, 1 to 5 the keystrokes, 6 on each element line.
    const std::vector<Step> sent(full.begin(), full.begin() + 6 + kLinesSent);
    std::size_t pause = 0;
    clock.onSleep = [&](std::uint32_t) {
        if (pause++ == sent.size() - 1) {
            ASSERT_TRUE(box.waitForTotal(allBytes(sent).size(), 5s));
            box.closeMaster();
        }
    };

    EXPECT_TRUE(runPass()) << "the pass ends and the program quits";

    std::vector<std::uint32_t> pauses = pausesOf(sent);
    pauses.push_back(5000);
    EXPECT_EQ(clock.sleeps, pauses) << "no pause after the failed write but the pass's own";
    EXPECT_EQ(box.received(), allBytes(sent)) << "the 11th line never went out";
    expectLogAfterVanishing(logLines());
    EXPECT_EQ(readElementFile("ZVU.LOG"), withCrLf(logLines()));
    EXPECT_EQ(readFile(config.iniPath()), iniBefore) << "LastFile stays: the upload failed";
    EXPECT_FALSE(form->Com->Opened());
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(LineFaultTest, FarEndVanishingWhileTheLineIsBackedUpEndsTheWaitingWrite) {
    // Lines of 1000 bytes fill the pseudo-terminal's buffer within a few lines once the box
    // stops reading; the next write waits, and the box vanishes meanwhile.
    const auto elements = numberedLines(60, 1000, 'E');
    prepare(elements, {"F1"}, /*time=*/true);
    const std::vector<std::uint32_t> full = pausesOf(uploadSteps(elements, {"F1"}));
    std::thread vanisher;
    std::size_t pause = 0;
    clock.onSleep = [&](std::uint32_t) {
        if (pause++ == 7) {
            box.pauseReading(true);
            vanisher = std::thread([&] {
                std::this_thread::sleep_for(300ms);
                box.closeMaster();
            });
        }
    };

    EXPECT_TRUE(runPass());
    vanisher.join();

    ASSERT_GE(clock.sleeps.size(), 9u);
    EXPECT_EQ(clock.sleeps.back(), 5000u);
    const std::vector<std::uint32_t> dialogue(clock.sleeps.begin(), clock.sleeps.end() - 1);
    EXPECT_LT(dialogue.size(), 6 + elements.size()) << "the upload stopped among the lines";
    EXPECT_TRUE(std::equal(dialogue.begin(), dialogue.end(), full.begin()))
        << "every pause before the failure as usual";
    expectLogAfterVanishing(logLines());
    EXPECT_EQ(readFile(config.iniPath()), iniBefore);
    EXPECT_FALSE(form->Com->Opened());
    EXPECT_FALSE(monitor->isVisible());
}

// The box's flood: a stream where every position is different, so any piece of it shows
// where it came from.
std::string floodStream(std::size_t size) {
    std::string stream;
    stream.reserve(size + 16);
    char token[16];
    for (unsigned n = 0; stream.size() < size; ++n) {
        std::snprintf(token, sizeof token, "%07u,", n);
        stream += token;
    }
    stream.resize(size);
    return stream;
}

TEST_F(LineFaultTest, FloodingBoxChangesNoPauseAndTheMonitorKeepsOnlyTheNewest) {
    const auto elements = numberedLines(500, 12, 'E');
    const auto frequencies = numberedLines(20, 12, 'F');
    prepare(elements, frequencies, /*time=*/false);
    const std::vector<Step> full = uploadSteps(elements, frequencies);

    constexpr std::size_t kPiece = 1024;
    constexpr std::size_t kMaxFlood = 8u << 20;
    const std::string stream = floodStream(kMaxFlood);
    std::atomic<bool> stop{false};
    std::atomic<bool> flooding{true};
    std::atomic<std::size_t> flooded{0};
    std::thread flooder([&] {
        while (!stop && flooded + kPiece <= kMaxFlood) {
            try {
                box.send(std::string_view(stream).substr(flooded, kPiece));
                flooded += kPiece;
            } catch (const std::exception&) {
                std::this_thread::sleep_for(1ms); // the line stayed full; try again
            }
        }
        flooding = false;
    });
    // Each read of the dialogue finds a full input queue (about 4 KB on a pseudo-terminal).
    clock.onSleep = [&](std::uint32_t) {
        if (flooding)
            waitForInput(box, 4000);
    };

    const bool quit = runPass();

    // Free the flooder from a full line: read the line dry until it stops.
    stop = true;
    const int slave = ::open(box.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    std::atomic<bool> flooderDone{false};
    std::thread joiner([&] {
        flooder.join();
        flooderDone = true;
    });
    char sink[4096];
    while (!flooderDone)
        if (::read(slave, sink, sizeof sink) <= 0)
            std::this_thread::sleep_for(1ms);
    joiner.join();
    ::close(slave);

    EXPECT_TRUE(quit);
    std::vector<std::uint32_t> pauses = pausesOf(full);
    pauses.push_back(5000);
    EXPECT_EQ(clock.sleeps, pauses) << "the flood changes no pause";
    ASSERT_TRUE(box.waitForTotal(allBytes(full).size(), 5s));
    EXPECT_EQ(box.received(), allBytes(full)) << "every byte of the dialogue went out";
    EXPECT_EQ(lastFileInIni(), "orbs002n.ele");
    EXPECT_GE(flooded, 2'000'000u) << "the box sent megabytes";

    // Memory stays bounded: the memo holds at most its cap, and what it holds is the newest
    // part of the flood, in order, with no gap.
    const std::vector<std::string> shown = monitorLines();
    std::string joined;
    for (const std::string& line : shown)
        joined += line;
    EXPECT_LE(monitor->memo1->toPlainText().size(), zvupdate::TForm2::kMaxMonitorChars);
    EXPECT_LE(shown.size(), static_cast<std::size_t>(zvupdate::TForm2::kMaxMonitorLines));
    EXPECT_GT(joined.size(), static_cast<std::size_t>(zvupdate::TForm2::kMaxMonitorChars) / 2);
    const std::size_t at = stream.find(joined);
    ASSERT_NE(at, std::string::npos) << "the memo shows one unbroken piece of the flood";
    // Unread at the end: what the line holds when the port closes, far less than 100 KB.
    EXPECT_GT(at + joined.size() + 100'000, std::size_t{flooded});
}

} // namespace
} // namespace zvu::test
