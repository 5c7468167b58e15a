// Covers: updater/Unit1.cpp (staging and the log on a full disk), platform/posix/text_file.cpp
// A disk that fills while the pass writes the staged copy or the log, simulated by a file
// size limit in a forked copy of the test (SIGXFSZ ignored, so a write past it fails with
// EFBIG as on a full disk). The pass must stop with "Disk full", and nothing that was
// already safe may be lost, nor a cut copy be uploaded.
#include "tests/updater/updater_fixture.h"

#include "tests/support/forked_run.h"
#include "tests/support/pty_box.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace zvu::test {
namespace {

using namespace std::chrono_literals;

constexpr int kBoxPort = 3;

void limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("setrlimit");
}

std::string joinedBoxTexts(const BoxAnswerer& boxes) {
    std::string texts;
    for (const BoxAnswerer::Seen& seen : boxes.seen)
        texts += seen.text + "|";
    return texts;
}

class DiskFullTest : public UpdaterTest {
protected:
    DiskFullTest() : box(config.portsDir(), kBoxPort) {}

    // The pass in a child whose files may not grow past limit bytes.
    ForkedResult passWithFileSizeLimit(rlim_t limit, const std::string& workingDir = {}) {
        return runForked(
            [&](Report& report) {
                if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0)
                    throw std::runtime_error("chdir");
                limitFileSize(limit);
                makeForms();
                report["quit"] = runPass() ? "yes" : "no";
                report["boxes"] = joinedBoxTexts(boxes);
            },
            60s);
    }

    PtyBox box;
};

TEST_F(DiskFullTest, StagingThatFillsTheDiskStopsThePassAndTheCutCopyIsNeverUploaded) {
    std::vector<std::string> elements;
    for (int i = 0; i < 2000; ++i)
        elements.push_back("ELEMENT LINE " + std::to_string(i) + std::string(80, '.'));
    const std::string source = withCrLf(elements); // about 200 KB
    writeSettings({.commport = std::to_string(kBoxPort),
                   .pathKepler = elementPath,
                   .lastFile = "orbs001n.ele",
                   .kepler = true});
    writeElementFile("Freq.dat", "F1\r\n");
    writeElementFile("orbs002n.ele", source);
    const std::string iniBefore = readFile(config.iniPath());

    const ForkedResult run = passWithFileSizeLimit(64 * 1024);

    ASSERT_TRUE(run.ended) << "the pass ends at the error";
    EXPECT_EQ(run.report.count("exception"), 0u) << run.report.at("exception");
    EXPECT_EQ(run.report.at("boxes"), "Disk full.|");
    EXPECT_EQ(run.report.at("quit"), "no") << "a failed pass waits for the user";
    EXPECT_EQ(box.received(), "") << "nothing of the cut copy reached the box";
    EXPECT_EQ(readFile(config.iniPath()), iniBefore);
    EXPECT_FALSE(elementFileExists("ZVU.LOG"));
    EXPECT_LE(readElementFile("ZVU.ele").size(), 64u * 1024);

    // With room again, the next run stages the whole file anew and uploads all of it.
    makeForms();
    EXPECT_TRUE(runPass());
    EXPECT_EQ(readElementFile("ZVU.ele"), source);
    const std::string sent = [&] {
        std::string bytes;
        for (const Step& step : uploadSteps(elements, {"F1"}))
            bytes += step.bytes;
        return bytes;
    }();
    ASSERT_TRUE(box.waitForTotal(sent.size(), 10s));
    EXPECT_EQ(box.received(), sent);
    EXPECT_EQ(lastFileInIni(), "orbs002n.ele");
}

TEST_F(DiskFullTest, LogThatFillsTheDiskLosesNoSettingAndNoStagedLine) {
    // A relative element directory keeps ZVU.INI smaller than the log, so a limit of the
    // settings file's size lets every write through but the log's.
    writeSettings({.commport = std::to_string(kBoxPort),
                   .pathKepler = "keps/",
                   .lastFile = "orbs001n.ele",
                   .time = true,
                   .kepler = true});
    writeElementFile("Freq.dat", "F1\r\n");
    writeElementFile("orbs002n.ele", "E1\r\nE2\r\n");
    std::string iniAfter = readFile(config.iniPath());
    iniAfter.replace(iniAfter.find("orbs001n.ele"), 12, "orbs002n.ele");
    const std::size_t limit = iniAfter.size();
    const std::size_t logSize = 6 * 2 +
                                std::string("Zenivox Updater Started :2000/01/01 00:00:00"
                                            "Last KeplerFile Uploaded: orbs001n.ele"
                                            "Last KeplerFile Found  : orbs002n.ele"
                                            "Uploaded new kepler file"
                                            "Updating clock Zenivox")
                                    .size() +
                                44;
    ASSERT_LT(limit, logSize);

    const ForkedResult run = passWithFileSizeLimit(limit, config.root().string());

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.report.count("exception"), 0u) << run.report.at("exception");
    EXPECT_EQ(run.report.at("boxes"), "Disk full.|");
    EXPECT_EQ(run.report.at("quit"), "no");
    EXPECT_EQ(readFile(config.iniPath()), iniAfter) << "the upload was recorded, nothing lost";
    EXPECT_EQ(readElementFile("ZVU.ele"), "E1\r\nE2\r\n");
    EXPECT_LE(readElementFile("ZVU.LOG").size(), limit) << "only the log was cut";
}

} // namespace
} // namespace zvu::test
