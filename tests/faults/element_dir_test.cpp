// Covers: updater/Unit1.cpp (the element directory), platform/posix/file_search.cpp
// Element directories that are unreadable, very long or oddly named. Each pass must end,
// and do what the directory allows without losing a setting.
#include "tests/updater/updater_fixture.h"

#include "tests/support/forked_run.h"
#include "tests/support/pty_box.h"
#include "vcl/qt/text_codec.h"

#include <QLabel>

#include <sys/stat.h>
#include <unistd.h>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Goes both to PtyBox and into Commport; the two must match for the upload to reach the
// pseudo-terminal.
constexpr int kBoxPort = 3;
// Closes the log of a pass. The log is compared line for line, so the length of 44 counts.
const std::string kSeparator(44, '=');

// Ends each text with "|", so one report string shows how many boxes came up and in which order;
// no box at all gives an empty string.
std::string joinedBoxTexts(const BoxAnswerer& boxes) {
    std::string texts;
    for (const BoxAnswerer::Seen& seen : boxes.seen)
        texts += seen.text + "|";
    return texts;
}

// Each case rebuilds the directory as root, runs the pass as nobody in a forked child, and
// compares the child's report and the files left behind with the table.
TEST_F(UpdaterTest, UnreadableElementDirectoryEndsThePassWithoutLosingAnything) {
    struct Case {
        const char* name;
        mode_t directoryMode; // root owns it; the updater runs as nobody
        mode_t elementFileMode;
        std::string boxes;
        bool quit;
        std::string thirdLine; // of the log
    };
    const std::string found = "Last KeplerFile Found  : ";
    // For nobody only the last octal digit counts: 0 gives no access, 1 lets it open a file by
    // name but neither list nor create, 5 adds listing. So with 0711 Freq.dat can be read while
    // the search finds no name, and the third log line ends after the colon.
    const Case cases[] = {
        {"NotEvenSearchable", 0700, 0644, "Can t Find Freq.dat file in " + elementPath + "|", true,
         "Freq.Dat file NOT FOUND, Program aborted"},
        {"NotListableNorWritable", 0711, 0644, "Cannot create file " + elementPath + "ZVU.LOG.|",
         false, found},
        {"ElementFileUnreadable", 0755, 0600, "File access denied.|", false,
         found + "orbs002n.ele"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(elementPath, fs::perms(0755));
        fs::remove_all(elementPath);
        writeSettings({.pathKepler = elementPath, .lastFile = "orbs001n.ele", .kepler = true});
        // Nobody must reach ZVU.INI and the element directory's parent.
        for (const fs::path& dir : {config.root(), config.root() / "config", config.configDir()})
            fs::permissions(dir, fs::perms(0755));
        writeElementFile("Freq.dat", "F1\r\n");
        const fs::path source = writeElementFile("orbs002n.ele", "E1\r\n");
        fs::permissions(source, fs::perms(c.elementFileMode));
        // Restricted only once both files are in place, with the modes the case asks for.
        fs::permissions(elementPath, fs::perms(c.directoryMode));
        const std::string iniBefore = readFile(config.iniPath());

        const ForkedResult run = runForked(
            [&](Report& report) {
                // Comes before the forms and the pass, so all their file accesses are checked as
                // nobody. Only the child gives up root; the parent still needs it to restore the
                // modes.
                becomeUnprivileged();
                makeForms();
                report["quit"] = runPass() ? "yes" : "no";
                report["boxes"] = joinedBoxTexts(boxes);
                const std::vector<std::string> log = logLines();
                // A log of fewer than three lines reports an empty text instead of reading past
                // its end.
                report["third line"] = log.size() > 2 ? log[2] : "";
            },
            60s);

        // Restored ahead of the ASSERTs, which return from the test at once and would leave the
        // directory restricted.
        fs::permissions(elementPath, fs::perms(0755));
        ASSERT_TRUE(run.ended) << "the pass ends";
        // The message is evaluated only on failure, when the key exists, so at() cannot throw on a
        // good run.
        ASSERT_EQ(run.report.count("exception"), 0u) << run.report.at("exception");
        EXPECT_EQ(run.report.at("boxes"), c.boxes);
        EXPECT_EQ(run.report.at("quit"), c.quit ? "yes" : "no");
        EXPECT_EQ(run.report.at("third line"), c.thirdLine);
        EXPECT_FALSE(elementFileExists("ZVU.ele"));
        EXPECT_FALSE(elementFileExists("ZVU.LOG"));
        EXPECT_EQ(readFile(config.iniPath()), iniBefore);
    }
}

// An element directory the pass must handle like any other.
struct OddDirectory {
    const char* name;
    std::function<std::string(const std::string& base)> path; // from "<root>/" to ".../"
    std::string elementFile;
};

TEST_F(UpdaterTest, LongOrOddlyNamedElementDirectoryIsUploadedFromAsAnyOther) {
    const OddDirectory cases[] = {
        {"PathKeplerOf1023Characters",
         [](const std::string& base) {
             // Components of up to 200 characters, as long as a file system allows.
             std::string path = base;
             // Each turn adds a component and its slash. A base of 20 characters leaves room for
             // 1003: four turns of 201 leave 199, and the last adds 198 letters and "/", ending at
             // exactly 1023.
             while (path.size() < 1023) {
                 // With room for 202, a component of 200 would leave 1, enough only for a slash.
                 // Taking 199 leaves 2, which the next turn fills with "d/".
                 const std::size_t room = 1023 - path.size();
                 // Never leave room for a lone "/" alone.
                 const std::size_t length = room > 201 ? (room == 202 ? 199 : 200) : room - 1;
                 path += std::string(length, 'd') + "/";
             }
             return path;
         },
         "orbs002n.ele"},
        {"SpacesAndBytesAbove127",
         [](const std::string& base) { return base + "Kepler files \xE9t\xC3\xA9 2024/"; },
         "orbs\xE9 2n.ele"},
    };
    for (const OddDirectory& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in this one process, so the globals, seen boxes and recorded sleeps of
        // the first must not reach the second.
        zvupdate::ResetGlobalsForTest();
        boxes.seen.clear();
        clock.sleeps.clear();
        const std::string dir = c.path(config.root().string() + "/");
        ASSERT_EQ(dir.back(), '/');
        if (std::string(c.name) == "PathKeplerOf1023Characters") {
            ASSERT_EQ(dir.size(), 1023u);
        }
        fs::create_directories(dir);
        PtyBox box(config.portsDir(), kBoxPort);
        writeSettings({.commport = std::to_string(kBoxPort),
                       .pathKepler = dir,
                       .lastFile = "orbs001n.ele",
                       .kepler = true});
        const std::string iniBefore = readFile(config.iniPath());
        // writeFile gets the path relative to the root, so the root and the slash after it are cut
        // off.
        config.writeFile(fs::path(dir.substr(config.root().string().size() + 1)) / "Freq.dat",
                         "F1\r\n");
        // The last line has no line end; the staged copy must gain one, and E2 must still be
        // uploaded.
        config.writeFile(fs::path(dir.substr(config.root().string().size() + 1)) / c.elementFile,
                         "E1\r\nE2");
        makeForms();
        EXPECT_EQ(form->Label10->text(), vcl::toQString(dir));

        EXPECT_TRUE(runPass());

        // The opening line is taken from the log itself, so the comparison pins the four lines
        // after it and the total of five.
        const std::vector<std::string> log{
            logLines().front(), "Last KeplerFile Uploaded: orbs001n.ele",
            "Last KeplerFile Found  : " + c.elementFile, "Uploaded new kepler file", kSeparator};
        EXPECT_EQ(logLines(), log);
        EXPECT_EQ(readFile(dir + "ZVU.LOG"), withCrLf(log));
        EXPECT_EQ(readFile(dir + "ZVU.ele"), "E1\r\nE2\r\n");
        std::string sent;
        for (const Step& step : uploadSteps({"E1", "E2"}, {"F1"}))
            sent += step.bytes;
        ASSERT_TRUE(box.waitForTotal(sent.size(), 5s));
        EXPECT_EQ(box.received(), sent);
        std::string iniAfter = iniBefore;
        // Replaces the 12 characters of the old name; every other byte of the settings must stay
        // as it was.
        iniAfter.replace(iniAfter.find("orbs001n.ele"), 12, c.elementFile);
        EXPECT_EQ(readFile(config.iniPath()), iniAfter) << "the name's bytes exactly";
        EXPECT_TRUE(boxes.seen.empty());
        form.reset();
        monitor.reset();
    }
}

} // namespace
} // namespace zvu::test
