// Covers: updater/Unit1.cpp (the device dialogues), updater/Unit2.cpp
// The device dialogues against a box on a pseudo-terminal: upload, clock update, and what
// happens when the line or a file fails.
#include "tests/updater/updater_fixture.h"

#include "serial/VXCom32.h"
#include "tests/support/pty_box.h"

#include <QMessageBox>
#include <algorithm>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;

// The tests that check error texts spell the port out as COM3, so those strings must change along
// with this number.
constexpr int kBoxPort = 3;
const std::string kSeparator(44, '=');

// Gives each pause its own answer, for example "A2" for pause 2, so the monitor's lines show which
// pause a read followed and not just how many reads there were.
std::string answerOf(std::size_t pause) {
    return "A" + std::to_string(pause);
}

// A box on COM3 and an element directory ready for an upload of orbs002n.ele.
class DialogueTest : public UpdaterTest {
protected:
    DialogueTest() : box(config.portsDir(), kBoxPort) {}

    // Leaves a directory in which an upload is due: the settings name orbs001n.ele as the last one
    // sent, and the newer orbs002n.ele lies beside it. Settings and files are written before the
    // forms are made. With time left false the settings ask for no clock update.
    void prepareUpload(const std::string& elementFile, const std::string& frequencyFile,
                       bool time = false) {
        writeSettings({.commport = std::to_string(kBoxPort),
                       .pathKepler = elementPath,
                       .lastFile = "orbs001n.ele",
                       .time = time,
                       .kepler = true});
        writeElementFile("Freq.dat", frequencyFile);
        writeElementFile("orbs002n.ele", elementFile);
        makeForms();
    }

    // The upload on its own, as the pass calls it after staging.
    void upload() {
        // The search comes first because UploadElements takes no file name and works from what the
        // search left behind.
        form->FindNewestElementFile();
        form->UploadElements();
    }

    PtyBox box;
};

TEST_F(DialogueTest, UploadSendsEveryRowAndReadsAfterEachPause) {
    const std::vector<std::string> elements{"AO-07", "1 07530U", "2 07530"};
    const std::vector<std::string> frequencies{"AO-07 145.9500", "UO-11 145.8260"};
    prepareUpload(withCrLf(elements), withCrLf(frequencies));
    const std::vector<Step> expected = uploadSteps(elements, frequencies);
    DialogueRecorder recorder(box, expected);
    // Pauses count from zero, so the last is expected.size() - 1. Its answer differs from the rest
    // because the port is closed by then: "after close" must not turn up in the monitor.
    recorder.answer = [&](std::size_t pause) {
        return pause + 1 < expected.size() ? answerOf(pause) : std::string("after close");
    };
    bool shownDuringDialogue = false;
    std::string lastFileAtLastPause;
    recorder.duringPause = [&](std::size_t pause) {
        if (pause == 0)
            shownDuringDialogue = monitor->isVisible();
        // The settings are looked at during the final pause, when the whole dialogue has gone out
        // but the new name must not yet be stored.
        if (pause + 1 == expected.size())
            lastFileAtLastPause = lastFileInIni();
    };
    clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };

    upload();

    EXPECT_EQ(recorder.steps, expected);
    std::vector<std::string> answers;
    for (std::size_t pause = 0; pause + 1 < expected.size(); ++pause)
        answers.push_back(answerOf(pause));
    EXPECT_EQ(monitorLines(), answers) << "each read follows its pause";
    // Three element rows and two frequency rows give 10 + 3 + 2 = 15 reads. The dialogue has 16
    // pauses, and the last one has no read after it.
    EXPECT_EQ(monitorLines().size(), 10 + elements.size() + frequencies.size());
    EXPECT_TRUE(shownDuringDialogue);
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_FALSE(form->Com->Opened());
    EXPECT_EQ(lastFileAtLastPause, "orbs001n.ele") << "LastFile is written last";
    EXPECT_EQ(lastFileInIni(), "orbs002n.ele");
    // The upload changes the name in the settings file but leaves this global at the name from
    // before.
    EXPECT_EQ(zvupdate::LastUploadedFile, "orbs001n.ele");
    EXPECT_EQ(logLines().back(), "Uploaded new kepler file");
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(DialogueTest, UploadSendsAwkwardFilesLineByLine) {
    prepareUpload("", "");
    for (const AwkwardFile& file : awkwardFiles()) {
        SCOPED_TRACE(file.name);
        // Writing ZVU.ele directly and skipping the search puts the awkward content straight into
        // the file that the dialogue sends.
        writeElementFile("ZVU.ele", file.content);
        writeElementFile("Freq.dat", file.content);
        // Drops what the box still holds from the round before, so the recorded steps belong to
        // this file alone.
        box.takeReceived();
        const std::vector<Step> expected = uploadSteps(file.lines, file.lines);
        DialogueRecorder recorder(box, expected);
        clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };

        form->UploadElements();

        EXPECT_EQ(recorder.steps, expected);
        // No answers are set here, yet the count is the same: a read that finds nothing still adds
        // one empty line. The count also does not grow from round to round, so an upload starts
        // with an empty monitor.
        EXPECT_EQ(monitorLines().size(), 10 + 2 * file.lines.size());
    }
}

TEST_F(DialogueTest, ReadToMonitorAddsWhatWaitsAsNewLines) {
    struct Case {
        const char* name;
        std::string waiting;
        std::vector<std::string> lines;
    };
    // An empty read still gives one line. The NUL case passes its length of 3 because a plain
    // literal would stop at the NUL, and the "B" that should be dropped would never be sent.
    const Case cases[] = {
        {"Nothing", "", {""}},
        {"CrLfSplits", "A\r\nB", {"A", "B"}},
        {"NulEndsTheLine", std::string("A\0B", 3), {"A"}},
        {"BytesAsLatin1", "\xc4\xff", {"\xc4\xff"}},
    };
    prepareUpload("", "");
    // ReadToMonitor is called outside a dialogue here, so the test has to open the port itself.
    ASSERT_TRUE(form->Com->Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monitor->clearMonitor();
        if (!c.waiting.empty()) {
            box.send(c.waiting);
            // Bytes sent through the pseudo-terminal need not be readable at once. Without this
            // wait the read could run early and find only part of them.
            ASSERT_TRUE(waitForInput(box, c.waiting.size()));
        }
        form->ReadToMonitor();
        EXPECT_EQ(monitorLines(), c.lines);
    }
}

TEST_F(DialogueTest, ClockUpdateSendsUtcTimeWithLocaleSeparators) {
    struct Case {
        platform::DateTime utc;
        platform::LocaleSeparators separators;
        bool fourDigitYear;
        std::string text;
    };
    // The cases cover zero padding, the year 2000 as "00", and milliseconds that are cut off and
    // not rounded: 23:59:59.999 is sent as 23:59:59. Separators longer than one character, ". "
    // and "::", give way to "/" and ":", while the single characters "-" and "." are used as they
    // are.
    const Case cases[] = {
        {{2000, 1, 1, 0, 0, 0, 0}, {"/", ":"}, false, "00/01/01 00:00:00"},
        {{1999, 12, 31, 23, 59, 59, 999}, {"/", ":"}, false, "99/12/31 23:59:59"},
        {{1998, 12, 21, 14, 5, 9, 870}, {".", ":"}, false, "98.12.21 14:05:09"},
        {{2009, 3, 4, 5, 6, 7, 0}, {". ", "::"}, false, "09/03/04 05:06:07"},
        {{2009, 3, 4, 5, 6, 7, 0}, {"-", "."}, true, "2009-03-04 05.06.07"},
    };
    prepareUpload("", "");
    clock.local = {2011, 11, 11, 11, 11, 11, 0}; // local time plays no part
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box.takeReceived();
        // A time that must not be sent. If the clock were read before pause 1, the first case
        // would send 01/02/03 04:05:06 and fail.
        clock.utc = {2001, 2, 3, 4, 5, 6, 0};
        form->setLocaleSeparators(c.separators);
        // This is a global that outlasts a round, so it is set for every case, including those
        // that want two digits.
        zvupdate::FourDigitYear = c.fourDigitYear;
        const std::vector<Step> expected = clockSteps(c.text);
        DialogueRecorder recorder(box, expected);
        recorder.answer = [](std::size_t pause) { return answerOf(pause); };
        // The clock is read after the two keystrokes and their pauses, right before sending.
        recorder.duringPause = [&](std::size_t pause) {
            if (pause == 1)
                clock.utc = c.utc;
        };
        clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };

        form->UpdateClock();

        EXPECT_EQ(recorder.steps, expected);
        // "Memo1" is the text the monitor holds before an upload has cleared it. It is still there
        // although the box answered at each pause.
        EXPECT_EQ(monitorLines(), std::vector<std::string>{"Memo1"}) << "answers are not read";
        EXPECT_EQ(logLines().back(), "Updating clock Zenivox");
        EXPECT_FALSE(form->Com->Opened());
    }
}

TEST_F(DialogueTest, PassWithBothOptionsUploadsThenSetsClock) {
    const std::vector<std::string> elements{"E1"};
    const std::vector<std::string> frequencies{"F1"};
    prepareUpload(withCrLf(elements), withCrLf(frequencies), true);
    clock.utc = {2030, 7, 8, 9, 10, 11, 0};
    form->setLocaleSeparators({"/", ":"});
    std::vector<Step> expected = uploadSteps(elements, frequencies);
    for (const Step& step : clockSteps("30/07/08 09:10:11"))
        expected.push_back(step);
    // After both dialogues the pass waits five seconds of its own and sends nothing in that time.
    expected.push_back({"", 5000});
    DialogueRecorder recorder(box, expected);
    clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };

    EXPECT_TRUE(runPass());

    EXPECT_EQ(recorder.steps, expected);
    // The first log line is copied from the log itself, so its text is not checked here; the other
    // five and their order are.
    const std::vector<std::string> log{logLines().front(),
                                       "Last KeplerFile Uploaded: orbs001n.ele",
                                       "Last KeplerFile Found  : orbs002n.ele",
                                       "Uploaded new kepler file",
                                       "Updating clock Zenivox",
                                       kSeparator};
    EXPECT_EQ(logLines(), log);
    EXPECT_EQ(readElementFile("ZVU.LOG"), withCrLf(log));
    EXPECT_EQ(lastFileInIni(), "orbs002n.ele");
}

TEST_F(DialogueTest, UploadEndsAtAFileThatIsGone) {
    struct Case {
        const char* name;
        const char* removed;
        std::size_t atPause;
        std::size_t pausesRun; // rows of the dialogue that went out
    };
    // ZVU.ele goes missing in pause 1 but is missed only when its rows are due, after six steps.
    // Freq.dat is missed later: six steps, two element rows and one step between the files make
    // nine.
    const Case cases[] = {
        {"ElementFile", "ZVU.ele", 1, 6},
        {"FrequencyFile", "Freq.dat", 0, 6 + 2 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round runs a whole pass, so the globals, the message boxes and the received bytes
        // of the previous one must go first. Otherwise the second round would count two boxes.
        zvupdate::ResetGlobalsForTest();
        boxes.seen.clear();
        box.takeReceived();
        prepareUpload("E1\r\nE2\r\n", "F1\r\n");
        const std::vector<Step> full = uploadSteps({"E1", "E2"}, {"F1"});
        DialogueRecorder recorder(box, full);
        recorder.duringPause = [&](std::size_t pause) {
            if (pause == c.atPause)
                fs::remove(elementPath + c.removed);
        };
        clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };

        // A missing file ends the whole pass, unlike a line that fails: the closing wait and the
        // writing of ZVU.LOG are not reached.
        EXPECT_FALSE(runPass());

        EXPECT_EQ(recorder.steps, std::vector<Step>(full.begin(), full.begin() + c.pausesRun));
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].text, "File not found.");
        EXPECT_EQ(boxes.seen[0].caption, "Zenivox Updater");
        EXPECT_EQ(lastFileInIni(), "orbs001n.ele");
        EXPECT_TRUE(monitor->isVisible()) << "the monitor stays with what it received";
        // The upload breaks off before the step that closes the port, so it is still open here.
        EXPECT_TRUE(form->Com->Opened());
        EXPECT_FALSE(elementFileExists("ZVU.LOG"));
    }
}

TEST_F(DialogueTest, FarEndClosingMidUploadEndsTheUploadNotThePass) {
    prepareUpload("E1\r\nE2\r\n", "F1\r\n");
    const std::vector<Step> full = uploadSteps({"E1", "E2"}, {"F1"});
    // The box vanishes during the pause after the second "3": the "Y" cannot go out.
    std::vector<Step> expected(full.begin(), full.begin() + 4);
    // The failed write ends only the dialogue, so the closing wait of the pass still follows the
    // four steps that went out.
    expected.push_back({"", 5000});
    DialogueRecorder recorder(box, expected);
    recorder.duringPause = [&](std::size_t pause) {
        if (pause == 3)
            box.closeMaster();
    };
    clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };

    EXPECT_TRUE(runPass());

    EXPECT_EQ(recorder.steps, expected) << "no pause after the failed write but the pass's own";
    const std::vector<std::string> log = logLines();
    ASSERT_EQ(log.size(), 6u);
    // This line is logged ahead of the write error, so it marks that an upload was begun and does
    // not prove that it succeeded. The stored name checked below does tell the two apart.
    EXPECT_EQ(log[3], "Uploaded new kepler file");
    // rfind with position 0 tests only whether the line starts with this text. The reason after it
    // comes from the system and is not compared.
    EXPECT_EQ(log[4].rfind("Error writing to COM3: ", 0), 0u) << log[4];
    EXPECT_GT(log[4].size(), std::string("Error writing to COM3: ").size()) << "with a reason";
    EXPECT_EQ(log[5], kSeparator);
    EXPECT_FALSE(form->Com->Opened());
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_EQ(lastFileInIni(), "orbs001n.ele");
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(DialogueTest, UploadThatCannotBeRecordedShowsTheSettingsError) {
    prepareUpload("E1\r\n", "F1\r\n");
    const std::vector<Step> full = uploadSteps({"E1"}, {"F1"});
    DialogueRecorder recorder(box, full);
    recorder.duringPause = [&](std::size_t pause) {
        // The swap waits for the last pause so that the dialogue runs to its end and only the
        // storing of the new name fails. The file is removed first because a directory cannot be
        // created over it.
        if (pause + 1 == full.size()) { // a directory takes the settings file's place
            fs::remove(config.iniPath());
            fs::create_directory(config.iniPath());
        }
    };
    clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };

    EXPECT_FALSE(runPass());

    // All steps went out but the five-second wait is absent: the settings error ends the pass. The
    // monitor is already hidden and the port closed, since both happen before the name is stored.
    EXPECT_EQ(recorder.steps, full);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "Unable to write to ZVU.INI.");
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_FALSE(form->Com->Opened());
    EXPECT_FALSE(elementFileExists("ZVU.LOG"));
}

TEST_F(UpdaterTest, PortThatCannotOpenSkipsBothDialogues) {
    // COM5 names a device that is not there.
    fs::create_directories(config.portsDir());
    // A link to a missing target keeps the name COM5 in the directory while opening it fails with
    // "No such file or directory", the reason expected in the log below.
    fs::create_symlink(config.root() / "no-such-device", config.portsDir() / "COM5");
    writeSettings({.commport = "5",
                   .pathKepler = elementPath,
                   .lastFile = "orbs001n.ele",
                   .time = true,
                   .kepler = true});
    writeElementFile("Freq.dat", "F1\r\n");
    writeElementFile("orbs002n.ele", "E1\r\n");
    makeForms();

    EXPECT_TRUE(runPass());

    // Each dialogue logs its own heading before it tries the port, so the open error appears
    // twice, once under each. Failing to open does not end the pass, and the separator still
    // closes the log.
    const std::vector<std::string> log{logLines().front(),
                                       "Last KeplerFile Uploaded: orbs001n.ele",
                                       "Last KeplerFile Found  : orbs002n.ele",
                                       "Uploaded new kepler file",
                                       "Error opening COM5: No such file or directory",
                                       "Updating clock Zenivox",
                                       "Error opening COM5: No such file or directory",
                                       kSeparator};
    EXPECT_EQ(logLines(), log);
    EXPECT_EQ(readElementFile("ZVU.LOG"), withCrLf(log));
    EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>{5000}) << "no pause of either dialogue";
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_EQ(lastFileInIni(), "orbs001n.ele");
    EXPECT_TRUE(boxes.seen.empty());
}

} // namespace
} // namespace zvu::test
