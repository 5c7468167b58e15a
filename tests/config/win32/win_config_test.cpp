// Covers: config/Zvuconf.cpp, config/main.cpp (zvuconf.exe as a whole)
// zvuconf.exe run as a process under Wine and driven through its controls from here, as an
// automation tool would: the dialog found by its caption, each control by its designer's
// name, texts set and read with WM_SETTEXT / WM_GETTEXT, buttons and check boxes pressed with
// BM_CLICK, keys posted into its message queue. Its ZVU.INI is a real file under a temporary
// %APPDATA%.
#include "tests/support/settings_bytes.h"
#include "tests/support/temp_config.h"
#include "tests/support/wait_until.h"
#include "tests/support/win32/box_finder.h"
#include "tests/support/win32/child_process.h"
#include "tests/support/win32/control_finder.h"
#include "tests/support/win32/program_windows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kCaption = "Zenivox Updater Configuration  1.10";

const std::string kStoredFile = storedSettingsFile("D:\\Keps\\");

constexpr UINT kReplyTimeoutMs = 5000;

LRESULT sendTo(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kReplyTimeoutMs,
                          &result);
    return static_cast<LRESULT>(result);
}

// A key pressed and let go, as the keyboard driver queues it for the window with the focus;
// the program's own loop translates it and gives it to the dialog manager.
void pressKey(HWND focus, UINT key, bool withAlt = false) {
    const UINT scan = ::MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (withAlt ? 1L << 29 : 0);
    const LPARAM up = down | (1L << 30) | (1L << 31);
    ::PostMessageA(focus, withAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
    ::PostMessageA(focus, withAlt ? WM_SYSKEYUP : WM_KEYUP, key, up);
}

class ConfigProgram : public ::testing::Test {
protected:
    // Starts the program and waits until its dialog is up and has loaded the settings, which
    // it does when it first becomes active.
    void start() {
        program = std::make_unique<ChildProcess>('"' + windowsPathOf(ZVUCONF_PATH) + '"',
                                                 ChildProcess::Streams::Pipes);
        ASSERT_TRUE(program->started())
            << "cannot start " << ZVUCONF_PATH << ": error " << program->startError();
        dialog = waitForWindowOfProcess(program->id(), kCaption);
        ASSERT_NE(dialog, nullptr) << "no window captioned \"" << kCaption << "\"";
        ASSERT_TRUE(waitUntil([&] { return text("Commport") != "(None)"; }, 10s))
            << "the dialog did not load its settings";
    }

    void TearDown() override {
        if (program && !program->wait(0))
            ::PostMessageA(dialog, WM_CLOSE, 0, 0);
        if (program)
            program->wait(10'000);
    }

    HWND control(const std::string& name) const {
        HWND found = findControl(dialog, name);
        EXPECT_NE(found, nullptr) << "no control named " << name;
        return found;
    }
    std::string text(const std::string& name) const { return windowText(control(name)); }
    bool checked(const std::string& name) const {
        return sendTo(control(name), BM_GETCHECK) == BST_CHECKED;
    }
    void setText(const std::string& name, const std::string& value) const {
        sendTo(control(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
    }
    void click(const std::string& name) const { sendTo(control(name), BM_CLICK); }

    // The control that has the keyboard focus in the dialog's thread.
    HWND focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info);
        return info.hwndFocus;
    }

    bool waitForFile(const std::string& bytes) const {
        return waitUntil([&] { return readFile(config.iniPath()) == bytes; }, 10s);
    }

    TempConfig config;
    std::unique_ptr<ChildProcess> program;
    HWND dialog = nullptr;
};

TEST_F(ConfigProgram, ShowsDefaultsWithoutFileAndFirstSaveWritesAllSevenKeys) {
    start();
    EXPECT_EQ(text("Commport"), "None");
    EXPECT_EQ(text("BaudRat"), "None");
    EXPECT_FALSE(checked("Rom"));
    EXPECT_FALSE(checked("UpdKepler"));
    EXPECT_FALSE(checked("UpdTime"));
    EXPECT_EQ(text("LastKep"), "orbs000n.ele");
    EXPECT_EQ(text("Pathprog"), "C:\\WISP\\KEPS\\");
    EXPECT_EQ(controlName(focus()), "Commport");
    EXPECT_FALSE(fs::exists(config.configDir())) << "loading must not create anything";

    click("BitBtn2");
    EXPECT_TRUE(waitForFile(kDefaultSettingsFile)) << readFile(config.iniPath());
    const auto box = waitForBoxOfProcess(program->id(), 300ms);
    EXPECT_FALSE(box) << "a Save shows nothing, here \"" << box->text << '"';
    EXPECT_TRUE(::IsWindowVisible(dialog));
}

TEST_F(ConfigProgram, ShowsStoredValuesSavesEditsAndCloseDropsUnsavedOnes) {
    config.writeIni(kStoredFile);
    start();
    EXPECT_EQ(text("Commport"), "2");
    EXPECT_EQ(text("BaudRat"), "9600");
    EXPECT_TRUE(checked("Rom"));
    EXPECT_TRUE(checked("UpdKepler"));
    EXPECT_FALSE(checked("UpdTime"));
    EXPECT_EQ(text("LastKep"), "orbs123n.ele");
    EXPECT_EQ(text("Pathprog"), "D:\\Keps\\");

    // Typed texts go to the file as they are, an emptied edit as an empty value.
    setText("Commport", "COM2");
    setText("LastKep", "");
    click("UpdTime");
    click("Rom");
    click("BitBtn2");
    const std::string saved = "[Settings]\r\n"
                              "Commport=COM2\r\n"
                              "Baudrate=9600\r\n"
                              "Rom=0\r\n"
                              "[Options]\r\n"
                              "Kepler=1\r\n"
                              "Time=1\r\n"
                              "[File]\r\n"
                              "LastFile=\r\n"
                              "PathKepler=D:\\Keps\\\r\n";
    EXPECT_TRUE(waitForFile(saved)) << readFile(config.iniPath());

    setText("BaudRat", "4800");
    click("BitBtn1");
    ASSERT_TRUE(program->wait(10'000)) << "Close did not end the program";
    EXPECT_EQ(program->exitCode(), 0u);
    EXPECT_EQ(readFile(config.iniPath()), saved);
}

// Esc anywhere and Enter outside the buttons press nothing; Enter on a focused button presses
// it, as a person tabbing to Save and pressing Enter expects.
TEST_F(ConfigProgram, TabWalksTheDesignedOrderAndEnterPressesOnlyTheFocusedButton) {
    start();
    std::vector<std::string> visited{controlName(focus())};
    for (int i = 0; i < 9; ++i) {
        const bool onButton = visited.back() == "BitBtn1" || visited.back() == "BitBtn2";
        if (!onButton)
            pressKey(focus(), VK_RETURN);
        pressKey(focus(), VK_ESCAPE);
        const HWND before = focus();
        pressKey(before, VK_TAB);
        waitUntil([&] { return focus() != before; }, 2s);
        visited.push_back(controlName(focus()));
    }
    EXPECT_EQ(visited,
              (std::vector<std::string>{"Commport", "BaudRat", "Rom", "UpdKepler", "UpdTime",
                                        "LastKep", "Pathprog", "BitBtn1", "BitBtn2", "Commport"}));
    // Longer than the program needs to take up the keys.
    ::Sleep(500);
    EXPECT_FALSE(program->wait(0)) << "a key closed the dialog";
    EXPECT_TRUE(::IsWindowVisible(dialog));
    EXPECT_FALSE(fs::exists(config.iniPath())) << "a key saved";

    pressKey(control("BitBtn1"), VK_RETURN); // a button without the focus: nothing
    for (int i = 0; i < 8; ++i) {
        const HWND before = focus();
        pressKey(before, VK_TAB);
        waitUntil([&] { return focus() != before; }, 2s);
    }
    ASSERT_EQ(controlName(focus()), "BitBtn2");
    pressKey(focus(), VK_RETURN);
    EXPECT_TRUE(waitForFile(kDefaultSettingsFile)) << readFile(config.iniPath());
    EXPECT_FALSE(program->wait(0)) << "Enter pressed Close";
}

TEST_F(ConfigProgram, AltSSavesAndAltCCloses) {
    start();
    pressKey(focus(), 'S', /*withAlt=*/true);
    EXPECT_TRUE(waitForFile(kDefaultSettingsFile)) << readFile(config.iniPath());
    EXPECT_TRUE(::IsWindowVisible(dialog));

    pressKey(focus(), 'C', /*withAlt=*/true);
    ASSERT_TRUE(program->wait(10'000)) << "Alt+C did not end the program";
    EXPECT_EQ(program->exitCode(), 0u);
}

} // namespace
} // namespace zvu::test
