#pragma once

#include "tests/support/box_answerer.h"
#include "tests/support/temp_config.h"
#include "tests/support/test_clock.h"
#include "updater/Unit1.h"
#include "updater/Unit2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zvu::test {

class PtyBox;

// One pause of a device dialogue as the box saw it: the bytes that arrived since the pause
// before, and the length of the pause.
struct Step {
    std::string bytes;
    std::uint32_t ms = 0;
    bool operator==(const Step&) const = default;
};
void PrintTo(const Step& step, std::ostream* out);

// The upload as the box must see it, for files holding these lines.
std::vector<Step> uploadSteps(const std::vector<std::string>& elementLines,
                              const std::vector<std::string>& frequencyLines);
// The clock update as the box must see it.
std::vector<Step> clockSteps(const std::string& clockText);

// A text file with awkward content and the lines it holds.
struct AwkwardFile {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};
const std::vector<AwkwardFile>& awkwardFiles();
// The lines, each followed by CR LF.
std::string withCrLf(const std::vector<std::string>& lines);

// ZVU.INI with every key the updater reads.
struct Settings {
    std::string commport = "0";
    std::string baudrate = "9600";
    std::string pathKepler;
    std::string lastFile = "orbs001n.ele";
    bool time = false;
    bool kepler = false;
};

// Records each pause of a dialogue as a Step, waiting first until the box has received what
// the dialogue must have sent by then; optionally lets the box answer during the pause.
class DialogueRecorder {
public:
    DialogueRecorder(PtyBox& box, std::vector<Step> expected);

    // Hooked to TestClock::onSleep.
    void onPause(std::uint32_t ms);
    // During pause i (from 0) the box answers answer(i) and the test waits until the
    // program can read it; an empty answer sends nothing.
    std::function<std::string(std::size_t pause)> answer;
    // Runs at the end of pause i, after the recording.
    std::function<void(std::size_t pause)> duringPause;

    std::vector<Step> steps;

private:
    PtyBox& m_box;
    std::vector<Step> m_expected;
    std::size_t m_expectedTotal = 0;
    std::size_t m_seen = 0;
};

// Waits (bounded) until at least bytes wait in the input queue of the box's line, where the
// program reads them.
bool waitForInput(const PtyBox& box, std::size_t bytes);

// Fresh globals, a temporary config directory with an element directory "keps/", a virtual
// clock and a box answerer for every test.
class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest();
    ~UpdaterTest() override;

    void writeSettings(const Settings& settings) const;
    // Files of the element directory, by bare name.
    std::filesystem::path writeElementFile(const std::string& name, const std::string& bytes) const;
    // Sets the last-write time, in local time.
    void setModified(const std::string& name, int year, int month, int day, int hour = 12) const;
    std::string readElementFile(const std::string& name) const;
    bool elementFileExists(const std::string& name) const;
    std::string lastFileInIni() const;

    // Builds Form1 (timer stopped: the test runs the pass) and the hidden Form2.
    zvupdate::TForm1& makeForms();
    // Runs the pass from the application's message loop, as the timer does; true when the
    // pass asked the loop to end.
    bool runPass();
    std::vector<std::string> logLines() const { return form->Memo1->Lines(); }
    std::vector<std::string> monitorLines() const { return monitor->memo1->Lines(); }

    TempConfig config;
    TestClock clock;
    BoxAnswerer boxes;
    std::string elementPath; // <root>/keps/
    std::unique_ptr<zvupdate::TForm2> monitor;
    std::unique_ptr<zvupdate::TForm1> form;
};

} // namespace zvu::test
