/*
 * Runs the updater's forms inside the test process, on a temporary directory and a virtual clock,
 * and turns what reaches the simulated box into steps a test can compare. A test writes settings
 * and element files first, then calls makeForms() and runPass(). When DialogueRecorder::onPause is
 * hooked to the clock, each sleep of the program cuts the bytes received so far into one Step, to
 * be held against uploadSteps() or clockSteps(). The global Form1 and Form2 only point at forms
 * that the fixture owns.
 */
#include "tests/updater/updater_fixture.h"

#include "tests/support/pty_box.h"
#include "vcl/application.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zvu::test {

namespace fs = std::filesystem;

// GoogleTest finds this by argument-dependent lookup; PrintToString escapes control bytes, so a CR
// or Ctrl-Z stays readable in a failure message.
void PrintTo(const Step& step, std::ostream* out) {
    *out << "{" << ::testing::PrintToString(step.bytes) << ", " << step.ms << " ms}";
}

std::vector<Step> uploadSteps(const std::vector<std::string>& elementLines,
                              const std::vector<std::string>& frequencyLines) {
    // Each step pairs a pause with the bytes sent just before it, so the first, before anything is
    // sent, is empty. One element line and one frequency line give 13 steps in all.
    std::vector<Step> steps{{"", 500},   {"Q\r", 1000}, {"3", 1000},
                            {"3", 1000}, {"Y", 1000},   {"N", 1000}};
    for (const std::string& line : elementLines)
        steps.push_back({line + "\r", 250});
    steps.push_back({"\x1a", 5500});
    for (const std::string& line : frequencyLines)
        steps.push_back({line + "\r", 250});
    // A second pause in a row with nothing sent between; it needs its own step, or the indices of
    // all later pauses would shift.
    steps.push_back({"", 1000});
    steps.push_back({"\x1a", 5500});
    steps.push_back({"Q\r", 1000});
    steps.push_back({"", 4000}); // after the port is closed
    return steps;
}

std::vector<Step> clockSteps(const std::string& clockText) {
    return {{"5", 200}, {"\r", 200}, {clockText + "\r", 100}, {"Q\r", 250}, {"", 2000}};
}

const std::vector<AwkwardFile>& awkwardFiles() {
    // Ctrl-Z ends the text and drops what follows, a lone CR ends a line, but a lone LF does not:
    // "A\nB\nC\n" is one line.
    static const std::vector<AwkwardFile> files{
        {"Empty", "", {}},
        {"EmptyLines", "A\r\n\r\n\r\nB\r\n", {"A", "", "", "B"}},
        {"NoFinalLineEnd", "A\r\nB", {"A", "B"}},
        {"CrLfThenCtrlZ", "A\r\nB\r\n\x1a", {"A", "B"}},
        {"CtrlZInsideLine",
         "A\r\nB\x1a"
         "C\r\nD\r\n",
         {"A", "B"}},
        {"LfOnlyLineEnds", "A\nB\nC\n", {"A\nB\nC\n"}},
        {"LoneCr", "A\rB\r", {"A", "B"}},
    };
    return files;
}

std::string withCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

DialogueRecorder::DialogueRecorder(PtyBox& box, std::vector<Step> expected)
    : m_box(box), m_expected(std::move(expected)) {}

void DialogueRecorder::onPause(std::uint32_t ms) {
    const std::size_t pause = steps.size();
    // m_expectedTotal is cumulative: with "" and "Q\r" expected, pause 0 waits for 0 bytes and
    // pause 1 for 2. A pause beyond the script adds nothing but is still recorded, so it shows as
    // an extra step.
    if (pause < m_expected.size())
        m_expectedTotal += m_expected[pause].bytes.size();
    // Extra bytes would show in the next step or at the end, so a short wait is enough.
    m_box.waitForTotal(m_expectedTotal, std::chrono::seconds(2));
    const std::string all = m_box.received();
    steps.push_back({all.substr(std::min(m_seen, all.size())), ms});
    m_seen = all.size();
    if (answer) {
        const std::string text = answer(pause);
        if (!text.empty()) {
            m_box.send(text);
            // The virtual clock does not hold the program back, so without this wait it could read
            // before the answer has crossed the pseudo-terminal.
            EXPECT_TRUE(waitForInput(m_box, text.size())) << "answer of pause " << pause;
        }
    }
    if (duringPause)
        duringPause(pause);
}

bool waitForInput(const PtyBox& box, std::size_t bytes) {
    // A descriptor of our own on the slave sees the same input queue as the program's.
    const int slave = ::open(box.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
        return false;
    bool arrived = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!arrived && std::chrono::steady_clock::now() < deadline) {
        int waiting = 0;
        // FIONREAD reports the queued bytes without taking them, so the program can still read
        // them all. A failed call counts as not arrived and is retried until the deadline.
        arrived =
            ::ioctl(slave, FIONREAD, &waiting) == 0 && static_cast<std::size_t>(waiting) >= bytes;
        if (!arrived)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(slave);
    return arrived;
}

namespace {

// Sees the quit request that QCoreApplication::quit() sends while the loop runs, and keeps
// it from ending the loop, so the test can look at the windows afterwards.
class QuitWatch : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // A filter on qApp is offered the events of other objects too; returning false lets them
        // through to their receivers.
        if (event->type() != QEvent::Quit)
            return false;
        seen = true;
        return true;
    }
};

} // namespace

UpdaterTest::UpdaterTest() {
    zvupdate::ResetGlobalsForTest();
    vcl::setApplicationTitle("Zenivox Updater");
    // The start line's separators come from the locale; "C" gives '/' and ':'.
    setenv("LC_ALL", "C", 1);
    elementPath = (config.root() / "keps").string() + "/";
    fs::create_directories(elementPath);
}

UpdaterTest::~UpdaterTest() {
    // Members are destroyed only after this body, so the forms are released here by hand to be
    // gone before the globals are reset.
    form.reset();
    monitor.reset();
    zvupdate::ResetGlobalsForTest();
}

void UpdaterTest::writeSettings(const Settings& settings) const {
    config.writeIni(
        "[Settings]\r\nCommport=" + settings.commport + "\r\nBaudrate=" + settings.baudrate +
        "\r\nRom=0\r\n[Options]\r\nKepler=" + (settings.kepler ? "1" : "0") +
        "\r\nTime=" + (settings.time ? "1" : "0") + "\r\n[File]\r\nLastFile=" + settings.lastFile +
        "\r\nPathKepler=" + settings.pathKepler + "\r\n");
}

fs::path UpdaterTest::writeElementFile(const std::string& name, const std::string& bytes) const {
    return config.writeFile(fs::path("keps") / name, bytes);
}

void UpdaterTest::setModified(const std::string& name, int year, int month, int day,
                              int hour) const {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    // Lets mktime work out whether daylight saving applies on that date; a fixed 0 would move
    // summer times by an hour.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const timespec times[2] = {{when, 0}, {when, 0}};
    const std::string path = elementPath + name;
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("utimensat " + path);
}

std::string UpdaterTest::readElementFile(const std::string& name) const {
    return readFile(elementPath + name);
}

bool UpdaterTest::elementFileExists(const std::string& name) const {
    return fs::exists(elementPath + name);
}

std::string UpdaterTest::lastFileInIni() const {
    const std::string ini = readFile(config.iniPath());
    const std::string key = "LastFile=";
    const auto at = ini.find(key);
    if (at == std::string::npos)
        return "<none>";
    return ini.substr(at + key.size(), ini.find('\r', at) - at - key.size());
}

zvupdate::TForm1& UpdaterTest::makeForms() {
    form = std::make_unique<zvupdate::TForm1>(clock, zvupdate::TForm1::TimerStart::Stopped);
    zvupdate::Form1 = form.get();
    monitor = std::make_unique<zvupdate::TForm2>();
    zvupdate::Form2 = monitor.get();
    return *form;
}

bool UpdaterTest::runPass() {
    QuitWatch watch;
    qApp->installEventFilter(&watch);
    // Queued with no delay, so the pass starts once exec() is running. The watch swallows the quit
    // request, so exit(0) has to end the loop; it sends no Quit event and cannot set seen itself.
    QTimer::singleShot(0, form.get(), [this] {
        form->Timer1Timer();
        QCoreApplication::exit(0);
    });
    QApplication::exec();
    qApp->removeEventFilter(&watch);
    return watch.seen;
}

} // namespace zvu::test
