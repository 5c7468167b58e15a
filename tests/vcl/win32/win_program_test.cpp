// Covers: vcl/win32/command_line.cpp, vcl/win32/application.cpp, updater/main.cpp
// A windowed program on the Win32 glue, started as a process: its answers to the command
// line on the standard handles it is given, or in a box when it has none, and the
// resources it carries; zvupdate.exe's command line and unattended runs likewise.
#include "platform/config_dir.h"
#include "platform/user_hints.h"
#include "tests/support/settings_bytes.h"
#include "tests/support/temp_config.h"
#include "tests/support/win32/box_finder.h"
#include "tests/support/win32/child_process.h"
#include "tests/support/win32/program_windows.h"
#include "tools/common/box_transcript.h"
#include "version.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zvu::test {
namespace {

const std::string kProbe = "zvu_glue_probe";

std::string probeCommand(const std::string& arguments) {
    std::string command(1, '"');
    command += besideThisProgram(kProbe + ".exe");
    command += '"';
    if (!arguments.empty())
        command += " " + arguments;
    return command;
}

TEST(WinCommandLine, AnswersOnTheStandardHandlesItIsGivenWithWindowsLineEnds) {
    const std::string refusal =
        kProbe + ": unknown option '%'\r\nTry '" + kProbe + " --help' for more information.\r\n";
    const auto refused = [&](const std::string& option) {
        std::string text = refusal;
        return text.replace(text.find('%'), 1, option);
    };
    const struct {
        std::string arguments;
        DWORD exitCode;
        std::string output;
        std::string error;
    } cases[] = {
        {"--version", 0, kProbe + " (zvu) " ZVU_VERSION "\r\n", ""},
        // Qt's options are no options here.
        {"-platform offscreen", 64, "", refused("-platform")},
        {"--style=fusion", 64, "", refused("--style=fusion")},
        {"now --help", 64, "", refused("now")},
        {"--version --bogus", 0, kProbe + " (zvu) " ZVU_VERSION "\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ChildProcess probe(probeCommand(c.arguments), ChildProcess::Streams::Pipes);
        ASSERT_TRUE(probe.started()) << "error " << probe.startError();
        ASSERT_TRUE(probe.wait(20000)) << "it did not end by itself";
        EXPECT_EQ(probe.exitCode(), c.exitCode);
        EXPECT_EQ(probe.output(), c.output);
        EXPECT_EQ(probe.error(), c.error);
    }
}

TEST(WinCommandLine, HelpNamesTheSettingsFileAndNothingOfLinux) {
    ChildProcess probe(probeCommand("--help"), ChildProcess::Streams::Pipes);
    ASSERT_TRUE(probe.wait(20000));
    EXPECT_EQ(probe.exitCode(), 0u);
    const std::string help = probe.output();
    EXPECT_EQ(help.rfind("Usage: " + kProbe + " [--help | --version]\r\n\r\n", 0), 0u) << help;
    const std::string settings = platform::resolveProfilePath("ZVU.INI").string();
    EXPECT_NE(help.find("\r\nSettings: " + settings + "\r\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  64  a bad command line\r\n"), std::string::npos) << help;
    EXPECT_EQ(help.find("Qt"), std::string::npos) << help;
    EXPECT_EQ(help.find("man "), std::string::npos) << help;
    EXPECT_EQ(probe.error(), "");
}

// Started from Explorer or a shortcut: no console, no handles.
TEST(WinCommandLine, WithoutStandardHandlesAnswersInABoxCaptionedWithTheProgramName) {
    const struct {
        std::string arguments;
        DWORD exitCode;
        std::string text;
    } cases[] = {
        {"--version", 0, kProbe + " (zvu) " ZVU_VERSION},
        {"--bogus", 64,
         kProbe + ": unknown option '--bogus'\nTry '" + kProbe + " --help' for more information."},
    };
    // No console to attach to either (the test may have one, which the probe would use).
    ::FreeConsole();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ChildProcess probe(probeCommand(c.arguments), ChildProcess::Streams::None);
        ASSERT_TRUE(probe.started()) << "error " << probe.startError();
        const auto box = waitForBoxOfProcess(probe.id());
        ASSERT_TRUE(box) << "no box appeared";
        EXPECT_EQ(box->caption, kProbe);
        EXPECT_EQ(box->text, c.text);
        EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
        EXPECT_TRUE(pressButton(*box, "OK"));
        ASSERT_TRUE(probe.wait(20000)) << "it did not end after the box";
        EXPECT_EQ(probe.exitCode(), c.exitCode);
    }
}

TEST(WinProgram, ShowsTheStandardErrorBoxUnderItsDefaultTitleThenThePortWarning) {
    ChildProcess probe(probeCommand(""), ChildProcess::Streams::None);
    ASSERT_TRUE(probe.started()) << "error " << probe.startError();
    const auto errorBox = waitForBoxOfProcess(probe.id());
    ASSERT_TRUE(errorBox) << "no box appeared";
    // No title set: the program file's name, as "ZVUCONF.EXE" gave "Zvuconf".
    EXPECT_EQ(errorBox->caption, "Zvu_glue_probe");
    EXPECT_EQ(errorBox->text, "File not found.");
    EXPECT_TRUE(pressButton(*errorBox, "OK"));
    // The next box only once the first has gone.
    for (int i = 0; i < 250 && ::IsWindow(errorBox->window); ++i)
        ::Sleep(20);
    const auto warning = waitForBoxOfProcess(probe.id());
    ASSERT_TRUE(warning) << "no second box appeared";
    EXPECT_EQ(warning->caption, "Warning");
    EXPECT_EQ(warning->buttons, (std::vector<std::string>{"&Abort", "&Retry"}));
    EXPECT_EQ(warning->defaultButton, "&Retry");
    EXPECT_TRUE(pressButton(*warning, "&Abort"));
    ASSERT_TRUE(probe.wait(20000));
    EXPECT_EQ(probe.exitCode(), 1u);
}

// One string of the version resource.
std::string versionString(const std::vector<char>& info, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
    if (!::VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0)
        return {};
    return std::string(value);
}

TEST(WinResources, TheProgramCarriesItsVersionIconAndManifest) {
    const std::string path = besideThisProgram(kProbe + ".exe");
    DWORD ignored = 0;
    std::vector<char> info(::GetFileVersionInfoSizeA(path.c_str(), &ignored));
    ASSERT_FALSE(info.empty()) << "no version resource";
    ASSERT_TRUE(
        ::GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    EXPECT_EQ(versionString(info, "FileVersion"), ZVU_VERSION);
    EXPECT_EQ(versionString(info, "ProductVersion"), ZVU_VERSION);
    EXPECT_EQ(versionString(info, "OriginalFilename"), kProbe + ".exe");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    const std::string version = ZVU_VERSION;
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), std::stoul(version));
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), std::stoul(version.substr(version.find('.') + 1)));

    const HMODULE module = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(1), RT_GROUP_ICON), nullptr) << "no icon";
    const HRSRC manifestResource = ::FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST);
    ASSERT_NE(manifestResource, nullptr) << "no manifest";
    const std::string manifest(
        static_cast<const char*>(::LockResource(::LoadResource(module, manifestResource))),
        ::SizeofResource(module, manifestResource));
    for (const char* needed : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"",
                               "PerMonitorV2", "level=\"asInvoker\""})
        EXPECT_NE(manifest.find(needed), std::string::npos) << needed;
    ::FreeLibrary(module);
}

} // namespace
} // namespace zvu::test

namespace zvu::test {
namespace {

// What the console's screen shows, line by line with the blanks at the end cut off.
std::string consoleText(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console, &info))
        return {};
    std::string text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::string line(static_cast<std::size_t>(info.dwSize.X), ' ');
        DWORD read = 0;
        ::ReadConsoleOutputCharacterA(console, line.data(), info.dwSize.X, COORD{0, row}, &read);
        line.resize(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

// Started from a console (cmd.exe) without redirection: it writes on that console.
TEST(WinCommandLine, StartedFromAConsoleWritesOnIt) {
    // Whatever console the test has (Wine gives one that reaches the Unix terminal), a new
    // one is made so that what the probe writes can be read back.
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole()) << ::GetLastError();
    const HANDLE console =
        ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD exitCode = STILL_ACTIVE;
    bool boxShown = false;
    {
        ChildProcess probe(probeCommand("--version"), ChildProcess::Streams::None);
        ASSERT_TRUE(probe.started()) << "error " << probe.startError();
        if (!probe.wait(5000)) {
            if (const auto box = waitForBoxOfProcess(probe.id(), std::chrono::seconds(1))) {
                boxShown = true;
                pressButton(*box, "OK");
            }
            probe.wait(20000);
        }
        exitCode = probe.exitCode();
    }
    const std::string shown = consoleText(console);
    ::CloseHandle(console);
    ::FreeConsole();
    EXPECT_FALSE(boxShown);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_NE(shown.find(kProbe + " (zvu) " ZVU_VERSION "\n"), std::string::npos) << shown;
}

// The console launcher (zvu_glue_probe.com beside the probe): what cmd starts when the name
// is typed. It gives the program every argument as typed, its handles, and ends with its
// exit code once the program has ended.
TEST(ConsoleLauncher, PassesTheArgumentsAsTypedAndEndsWithTheProgramsCode) {
    const auto launcher = [](const std::string& arguments) {
        return '"' + besideThisProgram(kProbe + ".com") + "\" " + arguments;
    };
    const struct {
        std::string arguments;
        DWORD exitCode;
        std::string output;
        std::string error;
    } cases[] = {
        {"--version", 0, kProbe + " (zvu) " ZVU_VERSION "\r\n", ""},
        {"\"two  words\" --help", 64, "",
         kProbe + ": unknown option 'two  words'\r\nTry '" + kProbe +
             " --help' for more information.\r\n"},
        {"\"say \\\"hi\\\"\"", 64, "",
         kProbe + ": unknown option 'say \"hi\"'\r\nTry '" + kProbe +
             " --help' for more information.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ChildProcess probe(launcher(c.arguments), ChildProcess::Streams::Pipes);
        ASSERT_TRUE(probe.started()) << "error " << probe.startError();
        ASSERT_TRUE(probe.wait(20000)) << "it did not end by itself";
        EXPECT_EQ(probe.exitCode(), c.exitCode);
        EXPECT_EQ(probe.output(), c.output);
        EXPECT_EQ(probe.error(), c.error);
    }

    // A launcher with no program beside it says which one it could not start.
    ChildProcess missing('"' + besideThisProgram("zvu_missing.com") + "\" --version",
                         ChildProcess::Streams::Pipes);
    ASSERT_TRUE(missing.wait(20000));
    EXPECT_EQ(missing.exitCode(), 127u);
    EXPECT_EQ(missing.output(), "");
    const std::string error = missing.error();
    const std::string expected =
        "zvu_missing: cannot start " + besideThisProgram("zvu_missing.exe") + ": ";
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
}

// Typed in cmd: the console waits for the launcher, which the program's lines reach on that
// console before it ends.
TEST(ConsoleLauncher, StartedFromAConsoleTheProgramWritesOnItBeforeTheLauncherEnds) {
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole()) << ::GetLastError();
    const HANDLE console =
        ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD exitCode = STILL_ACTIVE;
    std::string shownAtEnd;
    {
        ChildProcess launcher('"' + besideThisProgram(kProbe + ".com") + "\" --version",
                              ChildProcess::Streams::Console);
        ASSERT_TRUE(launcher.started()) << "error " << launcher.startError();
        EXPECT_TRUE(launcher.wait(20000)) << "it did not end by itself";
        shownAtEnd = consoleText(console);
        exitCode = launcher.exitCode();
    }
    ::CloseHandle(console);
    ::FreeConsole();
    EXPECT_EQ(exitCode, 0u);
    EXPECT_NE(shownAtEnd.find(kProbe + " (zvu) " ZVU_VERSION "\n"), std::string::npos)
        << shownAtEnd;
}

} // namespace
} // namespace zvu::test

#ifdef ZVUPDATE_PATH
namespace zvu::test {
namespace {

namespace fs = std::filesystem;

std::string updaterCommand(const std::string& arguments) {
    return '"' + windowsPathOf(ZVUPDATE_PATH) + "\" " + arguments;
}

std::vector<std::string> crLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    if (from < text.size())
        lines.push_back(text.substr(from) + "<no line end>");
    return lines;
}

// zvupdate.exe with settings for a whole pass: an element directory with the frequency file
// and a new element file, and the simulated box as its port where the test script runs one
// (its transcript then shows whether anything reached it), else the echoing COM5.
class UpdaterProgram : public ::testing::Test {
protected:
    void SetUp() override {
        elements = config.root() / "keps";
        config.writeFile("keps/Freq.dat", "F1\r\n");
        config.writeFile("keps/orbs002n.ele", "E1\r\n");
        const char* boxPort = std::getenv("ZVU_TEST_BOX_PORT");
        if (const char* file = std::getenv("ZVU_TEST_BOX_TRANSCRIPT"); file != nullptr)
            transcript = file;
        writeSettings(boxPort != nullptr ? boxPort : "5");
    }
    void writeSettings(const std::string& port) {
        config.writeIni(passSettingsFile(port, "orbs001n.ele", elements.string() + "\\"));
    }
    // A pass stages the element file first and saves its log at the end.
    bool passRan() const {
        return fs::exists(elements / "ZVU.ele") || fs::exists(elements / "ZVU.LOG");
    }
    std::size_t boxBytes() const { return transcript ? tools::transcriptSize(*transcript) : 0; }

    TempConfig config;
    fs::path elements;
    std::optional<std::string> transcript;
};

// A question or a typing error never starts a pass, whatever else the command line holds.
TEST_F(UpdaterProgram, QuestionsAndMistakesAnswerAndEndWithoutAPass) {
    const std::string usage = "Usage: zvupdate [--unattended] [--help | --version]\r\n";
    const std::string version = "zvupdate (zvu) " ZVU_VERSION "\r\n";
    const struct {
        std::string arguments;
        DWORD exitCode;
        std::string outputStart;
        std::string error;
    } cases[] = {
        {"--help", 0, usage, ""},
        {"/?", 0, usage, ""},
        {"--unattended /?", 0, usage, ""},
        {"--version", 0, version, ""},
        {"--bogus", 64, "",
         "zvupdate: unknown option '--bogus'\r\nTry 'zvupdate --help' for more information.\r\n"},
    };
    const std::size_t before = boxBytes();
    std::string help;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ChildProcess updater(updaterCommand(c.arguments), ChildProcess::Streams::Pipes);
        ASSERT_TRUE(updater.started()) << "error " << updater.startError();
        ASSERT_TRUE(updater.wait(20000)) << "it did not end by itself";
        EXPECT_EQ(updater.exitCode(), c.exitCode);
        const std::string output = updater.output();
        EXPECT_EQ(output.substr(0, c.outputStart.size()), c.outputStart) << output;
        if (c.outputStart.empty()) {
            EXPECT_EQ(output, "");
        }
        EXPECT_EQ(updater.error(), c.error);
        EXPECT_FALSE(passRan());
        if (c.arguments == "--help") {
            help = output;
        } else if (c.outputStart == usage) {
            EXPECT_EQ(output, help) << "/? is --help";
        }
    }
    EXPECT_EQ(boxBytes(), before) << "the box received something";
    // A console of 80 columns shows every line whole (the settings path is the user's).
    for (const std::string& line : crLfLines(help)) {
        if (line.rfind("Settings: ", 0) != 0) {
            EXPECT_LE(line.size(), 79u) << line;
        }
    }
    for (const char* says : {"  --unattended  ", "/? is the same as --help", "zvupdate.com",
                             "  2    Freq.dat", "  3    the pass completed, but"})
        EXPECT_NE(help.find(says), std::string::npos) << says;
}

// The system's serial device map holding the ports given, and only those, while it lives
// (the tests that run programs take turns, so no other test reads it meanwhile).
class SerialDeviceMap {
public:
    explicit SerialDeviceMap(const std::vector<std::string>& ports) {
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                          nullptr);
        for (DWORD index = 0;; ++index) {
            char name[256];
            DWORD nameSize = sizeof name;
            char data[256] = {};
            DWORD dataSize = sizeof data - 1;
            if (::RegEnumValueA(m_key, index, name, &nameSize, nullptr, nullptr,
                                reinterpret_cast<BYTE*>(data), &dataSize) != ERROR_SUCCESS)
                break;
            m_saved.emplace_back(name, data);
        }
        clear();
        for (std::size_t i = 0; i < ports.size(); ++i)
            set("\\Device\\zvuTest" + std::to_string(i), ports[i]);
    }
    ~SerialDeviceMap() {
        clear();
        for (const auto& [name, port] : m_saved)
            set(name, port);
        ::RegCloseKey(m_key);
    }
    SerialDeviceMap(const SerialDeviceMap&) = delete;
    SerialDeviceMap& operator=(const SerialDeviceMap&) = delete;

private:
    static constexpr const char* kKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
    void clear() {
        char name[256];
        DWORD nameSize = sizeof name;
        while (::RegEnumValueA(m_key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS) {
            ::RegDeleteValueA(m_key, name);
            nameSize = sizeof name;
        }
    }
    void set(const std::string& name, const std::string& port) {
        ::RegSetValueExA(m_key, name.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(port.c_str()),
                         static_cast<DWORD>(port.size() + 1));
    }
    HKEY m_key = nullptr;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

// A port that is not there: the ports this computer has, in their numbers' order, or that it
// has none, and where Windows lists them.
TEST(WinPortHint, NamesThePortsOfTheSystemsDeviceMapAndWhereToLook) {
    const std::string where = ": Device Manager lists them under Ports (COM & LPT)";
    const struct {
        std::vector<std::string> map;
        int port;
        std::string hint;
    } cases[] = {
        {{"COM11", "COM3", "COM4"},
         9,
         "COM9 is not a port of this computer, which has COM3, COM4 and COM11" + where},
        {{"COM1"}, 2, "COM2 is not a port of this computer, which has COM1" + where},
        {{},
         2,
         "this computer has no COM port now: plug in the box's adapter; Device Manager "
         "lists them under Ports (COM & LPT)"},
        {{"COM1", "COM3"}, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        const SerialDeviceMap map(c.map);
        EXPECT_EQ(platform::availablePortsHint(c.port), c.hint);
    }
}

// Task Scheduler's runs: no box waits, whatever goes wrong, and the exit code says how the
// pass ended. Started with handles, the lines go to them.
TEST_F(UpdaterProgram, UnattendedRunsShowNoBoxAndEndWithTheCodeOfTheOutcome) {
    const SerialDeviceMap map({"COM1", "COM3"});
    const std::string missingFrequencies =
        "Error: Can t Find Freq.dat file in " + elements.string() + "\\\r\n";
    const struct {
        const char* what;
        bool frequencyFile;
        const char* port;
        DWORD exitCode;
    } cases[] = {
        {"Freq.dat missing", false, "5", 2},
        {"no such port", true, "9", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.frequencyFile)
            fs::remove(elements / "Freq.dat");
        else
            config.writeFile("keps/Freq.dat", "F1\r\n");
        writeSettings(c.port);
        fs::remove(elements / "ZVU.LOG");
        ChildProcess updater(updaterCommand("--unattended"), ChildProcess::Streams::Pipes);
        ASSERT_TRUE(updater.started()) << "error " << updater.startError();
        // Someone logged on sees nothing of it: the main window stays up for the whole run,
        // the monitor while the upload tries its port.
        std::set<std::string> shown;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!updater.wait(20) && std::chrono::steady_clock::now() < deadline)
            for (const std::string& caption : visibleWindowsOfProcess(updater.id()))
                shown.insert(caption);
        EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
        if (!updater.wait(0)) {
            const auto box = waitForBoxOfProcess(updater.id(), std::chrono::milliseconds(500));
            FAIL() << "still running; " << (box ? "a box waits: " + box->text : "no box");
        }
        EXPECT_EQ(updater.exitCode(), c.exitCode);
        // Read once: what the pipes held.
        const std::string output = updater.output();
        const std::string error = updater.error();
        const std::vector<std::string> log = crLfLines(output);
        const std::vector<std::string> errors = crLfLines(error);
        if (!c.frequencyFile) {
            EXPECT_EQ(error, missingFrequencies);
            ASSERT_EQ(log.size(), 3u) << output;
            EXPECT_EQ(log[2], "Freq.Dat file NOT FOUND, Program aborted");
            continue;
        }
        // Both device steps fail, each with its line, in the log and on standard error, and
        // with the ports there are.
        ASSERT_EQ(errors.size(), 4u) << error;
        EXPECT_EQ(errors[0].rfind("Error opening COM9: ", 0), 0u) << errors[0];
        EXPECT_EQ(errors[1], "zvupdate: hint: COM9 is not a port of this computer, which has "
                             "COM1 and COM3: Device Manager lists them under Ports (COM & LPT)");
        EXPECT_EQ(errors[2], errors[0]);
        EXPECT_EQ(errors[3], errors[1]);
        EXPECT_EQ(log, crLfLines(readFile(elements / "ZVU.LOG")));
        ASSERT_EQ(log.size(), 8u) << output;
        EXPECT_EQ(log[4], errors[0]);
    }
}

// This test's own answer to a Ctrl-C it makes on its console: it lives on.
BOOL WINAPI outlastCtrlC(DWORD event) {
    return event == CTRL_C_EVENT ? TRUE : FALSE;
}

// Typed in cmd, the pass runs on that console: Ctrl-C there stops it before its first device
// step, with the code a shell gives an interrupt, and writes no log. (Wine sends no
// Ctrl-Break and no event to one process group; a Ctrl-C to the whole console, as typing it
// makes, it does.)
TEST_F(UpdaterProgram, CtrlCInTheConsoleItWasTypedInStopsThePass) {
    writeSettings("9");
    std::string launcher = windowsPathOf(ZVUPDATE_PATH);
    launcher.replace(launcher.size() - 4, 4, ".com");
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole()) << ::GetLastError();
    ::SetConsoleCtrlHandler(outlastCtrlC, TRUE);
    const HANDLE console =
        ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD exitCode = STILL_ACTIVE;
    bool sent = false;
    std::string shown;
    {
        ChildProcess updater('"' + launcher + "\" --unattended", ChildProcess::Streams::Console);
        ASSERT_TRUE(updater.started()) << "error " << updater.startError();
        // Its first log line: the program is up and on the console, its pass 3 s away.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((shown = consoleText(console)).find("Zenivox Updater Started") ==
                   std::string::npos &&
               std::chrono::steady_clock::now() < deadline && !updater.wait(20)) {
        }
        sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
        if (updater.wait(20000))
            exitCode = updater.exitCode();
        shown = consoleText(console);
    }
    ::CloseHandle(console);
    ::FreeConsole();
    ::SetConsoleCtrlHandler(outlastCtrlC, FALSE);
    ASSERT_TRUE(sent);
    EXPECT_EQ(exitCode, 130u) << shown;
    EXPECT_FALSE(passRan()) << shown;
}

} // namespace
} // namespace zvu::test
#endif
