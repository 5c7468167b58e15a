// A windowed program on the Win32 glue, started as a process: its answers to the command
// line on the standard handles it is given, or in a box when it has none, and the
// resources it carries.
#include "box_finder.h"
#include "child_process.h"
#include "config_dir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace zvu::test {
namespace {

const std::string kProbe = "zvu_glue_probe";

// The quotes keep a path with blanks in one piece; empty arguments leave just the quoted path,
// without a trailing blank.
std::string probeCommand(const std::string& arguments) {
    std::string command(1, '"');
    command += besideThisProgram(kProbe + ".exe");
    command += '"';
    if (!arguments.empty())
        command += " " + arguments;
    return command;
}

TEST(WinCommandLine, AnswersOnTheStandardHandlesItIsGivenWithWindowsLineEnds) {
    // The '%' is a placeholder that refused() replaces in a copy with the option the program
    // should name.
    const std::string refusal =
        kProbe + ": unknown option '%'\r\nTry '" + kProbe + " --help' for more information.\r\n";
    const auto refused = [&](const std::string& option) {
        std::string text = refusal;
        return text.replace(text.find('%'), 1, option);
    };
    // The first argument decides: "now --help" is refused for "now" without showing the help, and
    // "--version --bogus" prints the version and exits with 0. An answer goes to one stream alone,
    // so the other is expected to be empty.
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
        // Adds the arguments to a failure's message, since all cases share the same checks.
        SCOPED_TRACE(c.arguments);
        ChildProcess probe(probeCommand(c.arguments), ChildProcess::Streams::Pipes);
        // A failed ASSERT leaves the whole test, later cases included, because the results of a
        // process that never ran or has not ended mean nothing; the EXPECT lines below let the
        // loop go on.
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
    // rfind with position 0 can match only at the very start, so this checks that the help begins
    // with the usage line.
    EXPECT_EQ(help.rfind("Usage: " + kProbe + " [--help | --version]\r\n\r\n", 0), 0u) << help;
    // The path is worked out in this process and compared with the one the probe prints, so both
    // have to resolve the name to the same place.
    const std::string settings = platform::resolveProfilePath("ZVU.INI").string();
    EXPECT_NE(help.find("\r\nSettings: " + settings + "\r\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  64  a bad command line\r\n"), std::string::npos) << help;
    EXPECT_EQ(help.find("Qt"), std::string::npos) << help;
    // The blank matters: "command line" contains "man" too, but followed by a 'd'.
    EXPECT_EQ(help.find("man "), std::string::npos) << help;
    EXPECT_EQ(probe.error(), "");
}

// Started from Explorer or a shortcut: no console, no handles.
TEST(WinCommandLine, WithoutStandardHandlesAnswersInABoxCaptionedWithTheProgramName) {
    // In a box the lines are parted by a plain "\n" and the last one has no line end, unlike the
    // text on the pipes.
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
        // The process stays alive while its box is open, so the box is read first, then closed
        // with its button, and only then is the end of the process awaited.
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
    // The loop above waits at most 250 * 20 ms = 5 s. Without it this search could find the first
    // box again while it is still closing.
    const auto warning = waitForBoxOfProcess(probe.id());
    ASSERT_TRUE(warning) << "no second box appeared";
    EXPECT_EQ(warning->caption, "Warning");
    // The parentheses keep the preprocessor from taking the comma between the two names as one
    // between macro arguments. The '&' is part of a button's text and marks its access key.
    EXPECT_EQ(warning->buttons, (std::vector<std::string>{"&Abort", "&Retry"}));
    EXPECT_EQ(warning->defaultButton, "&Retry");
    // Presses the button that is not the default, so the exit code 1 below belongs to Abort.
    EXPECT_TRUE(pressButton(*warning, "&Abort"));
    ASSERT_TRUE(probe.wait(20000));
    EXPECT_EQ(probe.exitCode(), 1u);
}

// One string of the version resource.
std::string versionString(const std::vector<char>& info, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
    // On success value points into info itself, nothing is allocated. A missing string comes back
    // empty, which then fails the caller's comparison.
    if (!::VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0)
        return {};
    return std::string(value);
}

TEST(WinResources, TheProgramCarriesItsVersionIconAndManifest) {
    const std::string path = besideThisProgram(kProbe + ".exe");
    DWORD ignored = 0;
    // The size is 0 when the file has no version resource; the check below then stops the test
    // before the empty buffer is used.
    std::vector<char> info(::GetFileVersionInfoSizeA(path.c_str(), &ignored));
    ASSERT_FALSE(info.empty()) << "no version resource";
    ASSERT_TRUE(
        ::GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    EXPECT_EQ(versionString(info, "FileVersion"), ZVU_VERSION);
    EXPECT_EQ(versionString(info, "ProductVersion"), ZVU_VERSION);
    EXPECT_EQ(versionString(info, "OriginalFilename"), kProbe + ".exe");
    // Will point into info, which therefore has to outlive its use.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    const std::string version = ZVU_VERSION;
    // stoul stops at the first character that is not a digit: for a version "2.5.1" the high word
    // must be 2, and the low word 5, read from "5.1" after the first dot.
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), std::stoul(version));
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), std::stoul(version.substr(version.find('.') + 1)));

    // Loaded as data, the program's resources can be read without running any of its code.
    const HMODULE module = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(1), RT_GROUP_ICON), nullptr) << "no icon";
    const HRSRC manifestResource = ::FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST);
    ASSERT_NE(manifestResource, nullptr) << "no manifest";
    // The resource is not null-terminated, so its size gives the length. The copy stays valid
    // after the module is freed.
    const std::string manifest(
        static_cast<const char*>(::LockResource(::LoadResource(module, manifestResource))),
        ::SizeofResource(module, manifestResource));
    // The manifest is searched as plain text, so these pieces must appear in it exactly so, quotes
    // included.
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
    // A handle that is no console screen gives an empty text.
    if (!::GetConsoleScreenBufferInfo(console, &info))
        return {};
    std::string text;
    // Reads down to the cursor's row, that row included: after one line and its line end the
    // cursor is on row 1, so the text ends with an empty line.
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::string line(static_cast<std::size_t>(info.dwSize.X), ' ');
        DWORD read = 0;
        ::ReadConsoleOutputCharacterA(console, line.data(), info.dwSize.X, COORD{0, row}, &read);
        // "ab   " is cut to 1 + 1 = 2 characters. On a blank row find_last_not_of returns npos,
        // and npos + 1 wraps to 0, which leaves the line empty.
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
    // A process can have only one console, so this would fail without the FreeConsole before it.
    ASSERT_TRUE(::AllocConsole()) << ::GetLastError();
    // Opens the new console's screen by name, as this process's own standard output may be
    // redirected elsewhere. Reading it back needs GENERIC_READ, and the sharing flags let others
    // open it as well.
    const HANDLE console =
        ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    // Both results are declared outside the block so that they can be checked after the probe
    // object is gone.
    DWORD exitCode = STILL_ACTIVE;
    bool boxShown = false;
    {
        ChildProcess probe(probeCommand("--version"), ChildProcess::Streams::None);
        ASSERT_TRUE(probe.started()) << "error " << probe.startError();
        // A probe still running after this wait may have put its answer in a box. The box is then
        // closed so that the process can end, and the test fails on boxShown instead of leaving
        // the probe waiting for a click.
        if (!probe.wait(5000)) {
            if (const auto box = waitForBoxOfProcess(probe.id(), std::chrono::seconds(1))) {
                boxShown = true;
                pressButton(*box, "OK");
            }
            probe.wait(20000);
        }
        exitCode = probe.exitCode();
    }
    // The screen has to be read before the console is released, as its contents go with it.
    const std::string shown = consoleText(console);
    ::CloseHandle(console);
    ::FreeConsole();
    EXPECT_FALSE(boxShown);
    EXPECT_EQ(exitCode, 0u);
    // consoleText ends each row with "\n" after cutting the blanks, so this also checks that
    // nothing follows the version on its row.
    EXPECT_NE(shown.find(kProbe + " (zvu) " ZVU_VERSION "\n"), std::string::npos) << shown;
}

} // namespace
} // namespace zvu::test
