// Covers: updater/Unit1.cpp (the pass)
// The pass: frequency file check, newest element file and staging, log file, pause, quit.
#include "tests/updater/updater_fixture.h"

#include "serial/VXCom32.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;
using zvupdate::TForm1;

// Closes the log of a pass that reached its end. Logs are compared whole, so the count of 44
// characters is part of what the tests check.
const std::string kSeparator(44, '=');

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(UpdaterTest, CompletedPassWritesLogWaitsAndQuits) {
    writeSettings({.pathKepler = elementPath, .lastFile = "orbs001n.ele"});
    writeElementFile("Freq.dat", "AO-07 145.9500\r\n");
    writeElementFile("orbs001n.ele", "old\r\n");
    // The ages are set by hand because two files written in a row would be almost equally old.
    // With 2020 against 2021, orbs002n.ele is the newest beyond doubt.
    setModified("orbs001n.ele", 2020, 1, 1);
    writeElementFile("orbs002n.ele", "new\r\n");
    setModified("orbs002n.ele", 2021, 6, 1);
    // The log is later compared as a whole, so this old line would show up if the pass appended to
    // the file instead of replacing it.
    writeElementFile("ZVU.LOG", "the log of an earlier pass\r\n");
    // Must be set before makeForms, because building the form already writes the start line with
    // the clock's time.
    clock.local = {2024, 2, 29, 13, 14, 15, 0};
    makeForms();

    // runPass tells whether the pass asked the program to quit, so true here means it went through
    // to its last step.
    EXPECT_TRUE(runPass());

    const std::vector<std::string> expected{"Zenivox Updater Started :2024/02/29 13:14:15",
                                            "Last KeplerFile Uploaded: orbs001n.ele",
                                            "Last KeplerFile Found  : orbs002n.ele", kSeparator};
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(readElementFile("ZVU.LOG"), withCrLf(expected));
    EXPECT_EQ(readElementFile("ZVU.ele"), "new\r\n") << "a new name is staged";
    EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>{5000});
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(boxes.seen.empty());
}

// Freq.dat counts as missing both when nothing has that name and when a directory has it, so a
// mere test for existence would not be enough. The pass then ends before it searches, stages,
// writes its log file or waits, but it still quits.
TEST_F(UpdaterTest, MissingFrequencyFileEndsPassWithErrorDialogAndQuit) {
    struct Case {
        const char* name;
        bool directoryInTheWay;
    };
    for (const Case c : {Case{"NoEntry", false}, Case{"DirectoryNamedFreqDat", true}}) {
        SCOPED_TRACE(c.name);
        // The settings live in globals that outlast a form, and the boxes seen add up, so each
        // round has to start by clearing both.
        zvupdate::ResetGlobalsForTest();
        boxes.seen.clear();
        fs::remove_all(elementPath + "Freq.dat");
        if (c.directoryInTheWay)
            fs::create_directory(elementPath + "Freq.dat");
        writeSettings({.pathKepler = elementPath, .time = true, .kepler = true});
        writeElementFile("orbs002n.ele", "new\r\n");
        makeForms();

        EXPECT_TRUE(runPass());

        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].caption, "Error");
        EXPECT_EQ(boxes.seen[0].text, "Can t Find Freq.dat file in " + elementPath);
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.seen[0].buttons, std::vector<std::string>{"&Abort"});
        EXPECT_EQ(logLines().back(), "Freq.Dat file NOT FOUND, Program aborted");
        // The three lines are the start line and the last uploaded name, both written while the
        // form is built, and then the abort line.
        EXPECT_EQ(logLines().size(), 3u);
        EXPECT_FALSE(elementFileExists("ZVU.LOG"));
        EXPECT_FALSE(elementFileExists("ZVU.ele")) << "no search, no staging";
        EXPECT_TRUE(clock.sleeps.empty());
    }
}

// A directory under the name of the output file makes its creation fail for every user, which
// permission bits would not do for root. Unlike a missing Freq.dat, such a failure leaves the
// windows open and asks for no quit.
TEST_F(UpdaterTest, FailingStepEndsPassInErrorBoxWithoutLogOrQuit) {
    struct Case {
        const char* name;
        const char* inTheWay; // a directory where the pass writes a file
        std::string message;
    };
    const Case cases[] = {
        {"StagedCopyCannotBeCreated", "ZVU.ele", "File access denied."},
        {"LogCannotBeCreated", "ZVU.LOG", "Cannot create file " + elementPath + "ZVU.LOG."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvupdate::ResetGlobalsForTest();
        boxes.seen.clear();
        clock.sleeps.clear();
        fs::remove_all(elementPath);
        // Creates the element directory, removed just above, along with the obstacle inside it, so
        // the files written next have a place to go.
        fs::create_directories(elementPath + c.inTheWay);
        writeSettings({.pathKepler = elementPath, .lastFile = "orbs001n.ele"});
        writeElementFile("Freq.dat", "F\r\n");
        writeElementFile("orbs002n.ele", "new\r\n");
        makeForms();
        form->show();

        EXPECT_FALSE(runPass());

        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].caption, "Zenivox Updater");
        EXPECT_EQ(boxes.seen[0].text, c.message);
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
        // The wait comes after the log file is written, so a failure at either step ends the pass
        // before the clock is asked to sleep.
        EXPECT_TRUE(clock.sleeps.empty()) << "no pause";
        EXPECT_TRUE(fs::is_directory(elementPath + c.inTheWay));
        // Asks for a regular file, since in the second case the name does exist, as the directory
        // in the way.
        EXPECT_FALSE(fs::is_regular_file(elementPath + "ZVU.LOG")) << "no log file";
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Timer1->isActive());
    }
}

// Staging depends on one comparison, newest name against last uploaded name, and that comparison
// heeds case: ORBS002N.ELE against orbs002n.ele counts as a new name. The Kepler option has no say
// in it, so the file is staged even with uploads off.
TEST_F(UpdaterTest, StagingFollowsTheLastUploadedName) {
    struct Case {
        const char* name;
        std::string lastFile;
        bool kepler;
        bool staged;
    };
    const Case cases[] = {
        {"SameName", "orbs002n.ele", true, false},
        {"SameNameOtherCase", "ORBS002N.ELE", true, true},
        {"KeplerOff", "orbs001n.ele", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvupdate::ResetGlobalsForTest();
        // A port that cannot open: an upload, were it made, would only log two lines.
        writeSettings({.commport = "7",
                       .pathKepler = elementPath,
                       .lastFile = c.lastFile,
                       .kepler = c.kepler});
        writeElementFile("Freq.dat", "F\r\n");
        writeElementFile("orbs002n.ele", "new\r\n");
        // An older staged copy tells the outcomes apart: it survives when the names are equal and
        // is overwritten when they differ.
        writeElementFile("ZVU.ele", "staged before\r\n");
        makeForms();

        EXPECT_TRUE(runPass());

        EXPECT_EQ(readElementFile("ZVU.ele"), c.staged ? "new\r\n" : "staged before\r\n");
        EXPECT_FALSE(contains(logLines(), "Uploaded new kepler file"));
        EXPECT_EQ(logLines().at(2), "Last KeplerFile Found  : orbs002n.ele");
        // No upload succeeds in these cases, so the settings file must keep the name it had.
        EXPECT_EQ(lastFileInIni(), c.lastFile);
    }
}

TEST_F(UpdaterTest, StagedCopyFollowsTheTextLineRules) {
    makeForms();
    // The search is called without a pass, so its inputs are set here, after makeForms, which
    // loads the settings. The last uploaded name differs from orbs001n.ele, so every round stages
    // a copy.
    zvupdate::ElementPath = elementPath;
    zvupdate::LastUploadedFile = "orbs000n.ele";
    for (const AwkwardFile& file : awkwardFiles()) {
        SCOPED_TRACE(file.name);
        writeElementFile("orbs001n.ele", file.content);
        form->FindNewestElementFile();
        // The copy is made line by line, so it is compared with the lines joined again by CR LF
        // and not with the bytes of the source.
        EXPECT_EQ(readElementFile("ZVU.ele"), withCrLf(file.lines));
    }
}

// Age means the time of last change, and the number in the name does not count. The mask wants
// exactly three characters between "orbs" and "n.ele", in either case, so orbs01n.ele and
// orbs0001n.ele both fall out.
TEST_F(UpdaterTest, NewestElementFileIsTheYoungestOfAllMatches) {
    struct File {
        std::string name;
        int year; // 0: a directory
        int hour = 12;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        std::string newest;
    };
    std::vector<File> forty;
    for (int i = 0; i < 40; ++i) {
        char name[16];
        // Padding to three digits keeps the names within the mask: 7 gives orbs007n.ele. Only
        // number 39 gets the later year, so a search that stopped early would miss it.
        std::snprintf(name, sizeof name, "orbs%03dn.ele", i);
        forty.push_back({name, i == 39 ? 2022 : 2021});
    }
    const Case cases[] = {
        {"FortyMatchesNewestListedLast", forty, "orbs039n.ele"},
        {"From2050On",
         {{"orbs001n.ele", 2020}, {"orbs002n.ele", 2050}, {"orbs003n.ele", 2043}},
         "orbs002n.ele"},
        {"EqualAgesFirstListedWins",
         {{"orbs005n.ele", 2020}, {"orbs004n.ele", 2020}},
         "orbs004n.ele"},
        {"DirectoryNeverWins", {{"orbs001n.ele", 2020}, {"orbs009n.ele", 0}}, "orbs001n.ele"},
        {"MaskIsCaseBlindAndExact",
         {{"ORBS001N.ELE", 2020}, {"orbs0001n.ele", 2030}, {"orbs002x.ele", 2030}},
         "ORBS001N.ELE"},
        {"NoMatch", {{"orbs01n.ele", 2020}, {"readme.txt", 2020}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvupdate::ResetGlobalsForTest();
        fs::remove_all(elementPath);
        fs::create_directories(elementPath);
        for (const File& file : c.files) {
            if (file.year == 0) {
                // The directory keeps the present time as its age, so it would beat the file of
                // 2020 if directories took part.
                fs::create_directory(elementPath + file.name);
                continue;
            }
            writeElementFile(file.name, file.name + "\r\n");
            setModified(file.name, file.year, 6, 1, file.hour);
        }
        form.reset();
        makeForms();
        zvupdate::ElementPath = elementPath;
        // Naming the expected winner as already uploaded keeps staging out of the way, so only the
        // search is tested. Without a match both names are empty and therefore equal too.
        zvupdate::LastUploadedFile = c.newest;

        form->FindNewestElementFile();

        EXPECT_EQ(zvupdate::NewestElementFile, c.newest);
        EXPECT_EQ(logLines().back(), "Last KeplerFile Found  : " + c.newest);
        EXPECT_FALSE(elementFileExists("ZVU.ele")) << "the newest is the last uploaded one";
    }
}

TEST_F(UpdaterTest, NoMatchingElementFileStagesAndUploadsNothing) {
    // Commport 7 has no device: an upload would log its failure to open.
    writeSettings(
        {.commport = "7", .pathKepler = elementPath, .lastFile = "orbs001n.ele", .kepler = true});
    writeElementFile("Freq.dat", "F\r\n");
    makeForms();

    EXPECT_TRUE(runPass());

    // The start line holds the clock's time and is compared with itself. The fixed length of four
    // lines is what rules out an upload attempt.
    EXPECT_EQ(logLines(), (std::vector<std::string>{logLines().front(),
                                                    "Last KeplerFile Uploaded: orbs001n.ele",
                                                    "Last KeplerFile Found  : ", kSeparator}));
    EXPECT_FALSE(elementFileExists("ZVU.ele"));
    EXPECT_TRUE(elementFileExists("ZVU.LOG"));
    EXPECT_TRUE(boxes.seen.empty());
}

// A clock whose sleeps end early, as an interrupted sleep does, and whose nanoseconds do
// not follow its counter: the pause must still keep its length on the counter.
class RestlessClock final : public platform::Clock {
public:
    explicit RestlessClock(std::uint32_t start) : tick(start) {}
    std::uint32_t tickCount() override { return tick; }
    std::int64_t nanoseconds() override { return 0; }
    platform::DateTime utcNow() override { return {}; }
    platform::DateTime localNow() override { return {}; }
    void sleepUntil(std::int64_t, std::int64_t, const Idle&) override { sleepMs(7); }
    void sleepMs(std::uint32_t ms) override {
        ++sleeps;
        // A request for 500 ms moves the counter by 7 and one for 3 ms by 3, so a caller that
        // trusted a single sleep would return far too early.
        tick += std::min<std::uint32_t>(ms, 7);
    }
    std::uint32_t tick;
    int sleeps = 0;
};

// The elapsed time must be taken as an unsigned difference. From 0xFFFFFF00 the counter wraps
// after 256 ms and stands at 0xF4 after 500, where 0xF4 - 0xFFFFFF00 is again 500. A length of
// zero or less must not sleep at all: -20 read as unsigned would last about 49 days.
TEST_F(UpdaterTest, PauseLastsItsFullLengthAcrossTheCounterWrap) {
    struct Case {
        std::uint32_t start;
        std::int32_t ms;
        std::uint32_t elapsed;
    };
    const Case cases[] = {
        {0xFFFFFF00u, 500, 500}, {0xFFFFFFFFu, 1, 1}, {1000, 5500, 5500},
        {0xFFFFFFF0u, 0, 0},     {12345, -20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        TestClock exact(c.start);
        TForm1 window(exact, TForm1::TimerStart::Stopped);
        window.Pause(c.ms);
        EXPECT_EQ(exact.tickCount() - c.start, c.elapsed);
        EXPECT_EQ(exact.sleeps.size(), c.elapsed == 0 ? 0u : 1u) << "one sleep for the rest";

        RestlessClock restless(c.start);
        TForm1 other(restless, TForm1::TimerStart::Stopped);
        other.Pause(c.ms);
        const std::uint32_t elapsed = restless.tick - c.start;
        EXPECT_GE(elapsed, c.elapsed);
        // Each sleep adds at most 7, so a pause that looks at the counter after every sleep
        // overshoots by 6 at the most.
        EXPECT_LT(elapsed, c.elapsed + 7);
    }
}

} // namespace
} // namespace zvu::test
