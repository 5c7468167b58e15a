// Covers: vcl/win32/TForm.cpp, TWinControl.cpp, TBitBtn.cpp
// Forms on Win32: their frames and sizes, closing, activation, and the dialog keys as the
// configuration dialog gets them through the message loop.
#include "TBitBtn.h"
#include "TEdit.h"
#include "TForm.h"
#include "Zvuconf.h"
#include "application.h"
#include "box_finder.h"
#include "control_finder.h"
#include "message_box.h"
#include "temp_config.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <future>
#include <string>
#include <utility>
#include <vector>

namespace zvu::test {
namespace {

using vcl::TBorderIcons;
using vcl::TCloseAction;
using vcl::TForm;
using vcl::TFormBorderStyle;

int scaled(int pixels) {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return ::MulDiv(pixels, dpi, 96);
}

std::string sentText(HWND window) {
    char text[256] = {};
    const LRESULT length =
        ::SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return std::string(text, static_cast<std::size_t>(length));
}

// What a key gives the program, through its message loop and the dialog keys there.
void postKey(HWND window, UINT key) {
    ::PostMessageA(window, WM_KEYDOWN, key, 1);
    ::PostMessageA(window, WM_KEYUP, key, 0xC0000001);
    platform::processMessages();
}

void postAltLetter(HWND window, char letter) {
    ::PostMessageA(window, WM_SYSCHAR, static_cast<WPARAM>(letter), 1 << 29);
    platform::processMessages();
}

class FormTest : public ::testing::Test {
protected:
    FormTest() { platform::takeExitRequest(); }
    ~FormTest() override { platform::takeExitRequest(); }
};

TEST_F(FormTest, BorderStylesGiveTheirFramesAndSizes) {
    struct Case {
        TFormBorderStyle style;
        TBorderIcons icons;
        DWORD styleSet;
        DWORD styleClear;
        DWORD exStyleSet;
    };
    const Case cases[] = {
        {TFormBorderStyle::bsSingle,
         {true, true, false},
         WS_CAPTION | WS_MINIMIZEBOX,
         WS_MAXIMIZEBOX | WS_THICKFRAME,
         0},
        {TFormBorderStyle::bsSizeToolWin, {}, WS_THICKFRAME, WS_MINIMIZEBOX, WS_EX_TOOLWINDOW},
        {TFormBorderStyle::bsToolWindow, {}, WS_SYSMENU, WS_THICKFRAME, WS_EX_TOOLWINDOW},
        {TFormBorderStyle::bsDialog,
         {},
         WS_SYSMENU,
         WS_MINIMIZEBOX | WS_THICKFRAME,
         WS_EX_DLGMODALFRAME},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.style));
        TForm form;
        form.SetBorderStyle(test.style);
        form.SetBorderIcons(test.icons);
        form.SetClientWidth(334);
        form.SetClientHeight(383);
        const auto style = static_cast<DWORD>(::GetWindowLongPtrA(form.Handle(), GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrA(form.Handle(), GWL_EXSTYLE));
        EXPECT_EQ(style & test.styleSet, test.styleSet);
        EXPECT_EQ(style & test.styleClear, 0u);
        EXPECT_EQ(exStyle & test.exStyleSet, test.exStyleSet);
        RECT client{};
        ::GetClientRect(form.Handle(), &client);
        EXPECT_EQ(client.right, scaled(334));
        EXPECT_EQ(client.bottom, scaled(383));

        form.SetWidth(327);
        form.SetHeight(275);
        RECT outer{};
        ::GetWindowRect(form.Handle(), &outer);
        EXPECT_EQ(outer.right - outer.left, scaled(327)) << "the width with the frame";
        EXPECT_EQ(outer.bottom - outer.top, scaled(275));
    }
}

TEST_F(FormTest, OnlyTheMainFormsClosingEndsTheProgramAndCaNoneKeepsItOpen) {
    TForm main;
    TForm other;
    EXPECT_EQ(TForm::MainForm(), &main);
    main.Show();
    other.Show();

    other.Close();
    EXPECT_FALSE(other.Visible());
    EXPECT_FALSE(platform::requestedExitCode());

    int asked = 0;
    main.OnClose = [&](vcl::TObject* sender, TCloseAction& action) {
        EXPECT_EQ(sender, &main);
        ++asked;
        if (asked == 1)
            action = TCloseAction::caNone;
    };
    ::SendMessageA(main.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(platform::requestedExitCode());
    ::SendMessageA(main.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(main.Visible());
    EXPECT_EQ(platform::requestedExitCode(), 0);
}

TEST_F(FormTest, CloseButtonClosesItsFormInPlaceOfOnClick) {
    TForm form;
    auto* button = new vcl::TBitBtn(&form);
    button->SetBounds(40, 336, 97, 33);
    button->SetKind(vcl::TBitBtnKind::bkClose);
    bool clicked = false;
    button->OnClick = [&](vcl::TObject*) { clicked = true; };
    form.Show();
    EXPECT_EQ(sentText(button->Handle()), "&Close");
    ::SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(clicked);
}

// What the task bar and Alt+Tab list: visible top-level windows that no window owns and
// that are no tool windows, and any window that asks for an entry.
std::vector<HWND> taskBarEntries(DWORD thread = ::GetCurrentThreadId()) {
    std::vector<HWND> entries;
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM list) {
            const LONG_PTR exStyle = ::GetWindowLongPtrA(window, GWL_EXSTYLE);
            const bool listed =
                (exStyle & WS_EX_APPWINDOW) != 0 ||
                (::GetWindow(window, GW_OWNER) == nullptr && (exStyle & WS_EX_TOOLWINDOW) == 0);
            if (::IsWindowVisible(window) && listed)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&entries));
    return entries;
}

HICON iconOf(HWND window, WPARAM which) {
    return reinterpret_cast<HICON>(::SendMessageA(window, WM_GETICON, which, 0));
}

// The program has one entry, the application's, captioned with its title, whatever the
// style of its forms: a tool window (the updater's) has none of its own, yet is found.
TEST_F(FormTest, TheApplicationHasOneTaskBarEntryThatLeadsToItsForms) {
    platform::setApplicationTitle("Zenivox Updater");
    TForm main;
    main.SetCaption("Zenivox Updater 2.00 Beta");
    main.SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
    TForm monitor;
    monitor.SetBorderStyle(TFormBorderStyle::bsDialog);
    main.Show();
    monitor.Show();
    platform::processMessages();

    const std::vector<HWND> entries = taskBarEntries();
    ASSERT_EQ(entries.size(), 1u);
    HWND application = entries[0];
    EXPECT_EQ(sentText(application), "Zenivox Updater");
    EXPECT_EQ(::GetWindow(main.Handle(), GW_OWNER), application);
    EXPECT_EQ(::GetWindow(monitor.Handle(), GW_OWNER), application);
    EXPECT_NE(::GetWindowLongPtrA(application, GWL_STYLE) & WS_MINIMIZEBOX, 0)
        << "Alt+Tab lists it";

    // Every window shows the program's icon, forms without one of their own too.
    HICON program = static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON,
                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CXSMICON), LR_SHARED));
    ASSERT_NE(program, nullptr);
    for (HWND window : {application, main.Handle(), monitor.Handle()}) {
        SCOPED_TRACE(sentText(window));
        EXPECT_EQ(iconOf(window, ICON_SMALL), program);
        EXPECT_NE(iconOf(window, ICON_BIG), nullptr);
    }

    // Chosen in the task bar while another window is active: the form active last comes up.
    ::SetActiveWindow(monitor.Handle());
    platform::processMessages();
    HWND elsewhere = ::CreateWindowExA(0, "STATIC", "elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                       50, nullptr, nullptr, nullptr, nullptr);
    ::SetActiveWindow(elsewhere);
    platform::processMessages();
    ::SetActiveWindow(application);
    platform::processMessages();
    ::DestroyWindow(elsewhere);
    EXPECT_EQ(::GetActiveWindow(), monitor.Handle());
    EXPECT_EQ(taskBarEntries(), entries);

    platform::setApplicationTitle("Zvuconf");
    main.Show();
    EXPECT_EQ(sentText(application), "Zvuconf") << "the title the program has now";
    main.Hide();
    EXPECT_FALSE(::IsWindowVisible(application)) << "the entry goes with the main form";
}

// A box shown while a form is up (an error box at the end of a pass) belongs to the
// application too: the task bar keeps its one entry, which leads to the box.
TEST_F(FormTest, ABoxShownWithAFormUpHasNoTaskBarEntryOfItsOwn) {
    platform::setApplicationTitle("Zenivox Updater");
    TForm main;
    main.Show();
    platform::processMessages();
    const DWORD thread = ::GetCurrentThreadId();
    for (const std::vector<platform::BoxButton>& buttons :
         {std::vector{platform::BoxButton::Ok}, std::vector{platform::BoxButton::Abort}}) {
        SCOPED_TRACE(buttons[0] == platform::BoxButton::Ok ? "message box" : "task dialog");
        auto seen = std::async(std::launch::async, [thread] {
            std::pair<std::vector<HWND>, HWND> entriesAndOwner{};
            if (const auto box = test::waitForBoxOfThread(thread)) {
                entriesAndOwner = {taskBarEntries(thread), ::GetWindow(box->window, GW_OWNER)};
                test::closeBox(*box);
            }
            return entriesAndOwner;
        });
        platform::BoxRequest request;
        request.caption = "Error";
        request.text = "Can t Find Freq.dat file in 0";
        request.icon = platform::BoxIcon::Stop;
        request.buttons = buttons;
        request.closeCountsAs = buttons[0];
        EXPECT_EQ(platform::showBox(request), buttons[0]);
        const auto [entries, owner] = seen.get();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(sentText(entries[0]), "Zenivox Updater");
        EXPECT_EQ(owner, entries[0]);
    }
}

TEST_F(FormTest, MinimisingTheMainFormMinimisesTheApplicationIntoItsEntry) {
    TForm main;
    main.SetBorderStyle(TFormBorderStyle::bsSingle);
    main.Show();
    platform::processMessages();
    HWND application = ::GetWindow(main.Handle(), GW_OWNER);
    ASSERT_NE(application, nullptr);

    ::SendMessageA(main.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    platform::processMessages();
    EXPECT_TRUE(::IsIconic(application));
    EXPECT_FALSE(::IsWindowVisible(main.Handle())) << "no caption left above the task bar";

    ::SendMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    platform::processMessages();
    EXPECT_FALSE(::IsIconic(application));
    EXPECT_TRUE(::IsWindowVisible(main.Handle()));
    EXPECT_FALSE(::IsIconic(main.Handle()));
}

class ConfigDialogTest : public FormTest {
protected:
    TempConfig config;
};

TEST_F(ConfigDialogTest, LoadsOnActivationOnlyOnceAndTabFollowsTheDesignedOrder) {
    config.writeIni("[Settings]\r\nCommport=2\r\n");
    zvuconf::TForm1 form;
    EXPECT_EQ(form.Commport->Text(), "(None)") << "nothing is read before activation";
    form.Show();
    platform::processMessages();
    EXPECT_EQ(form.Commport->Text(), "2");
    EXPECT_EQ(::GetFocus(), form.Commport->Handle());

    const char* const order[] = {"BaudRat", "Rom",      "UpdKepler", "UpdTime",
                                 "LastKep", "Pathprog", "BitBtn1",   "BitBtn2"};
    for (const char* name : order) {
        postKey(::GetFocus(), VK_TAB);
        EXPECT_EQ(controlName(::GetFocus()), name);
    }

    // Another program's window takes the activation and gives it back: nothing is read
    // again, so what was typed stays.
    ::SendMessageA(form.Commport->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("COM7"));
    HWND elsewhere = ::CreateWindowExA(0, "STATIC", "elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                       50, nullptr, nullptr, nullptr, nullptr);
    ::SetActiveWindow(elsewhere);
    platform::processMessages();
    ::SetActiveWindow(form.Handle());
    platform::processMessages();
    ::DestroyWindow(elsewhere);
    EXPECT_EQ(form.Commport->Text(), "COM7");
    EXPECT_EQ(::GetFocus(), form.BitBtn2->Handle()) << "the focus comes back where it was";
}

std::pair<DWORD, DWORD> selectionOf(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void postChar(HWND window, char c) {
    ::PostMessageA(window, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
    platform::processMessages();
}

// Edits select all when entered by Tab or at start, so the first key replaces the value
// ("2", not "2None"); a click puts the caret where it falls.
TEST_F(ConfigDialogTest, TypingReplacesTheValueOfAnEditEnteredByKeyboard) {
    zvuconf::TForm1 form;
    form.Show();
    platform::processMessages();
    ASSERT_EQ(::GetFocus(), form.Commport->Handle());
    EXPECT_EQ(selectionOf(form.Commport->Handle()), (std::pair<DWORD, DWORD>{0, 4}));
    postChar(::GetFocus(), '2');
    EXPECT_EQ(form.Commport->Text(), "2");

    postKey(::GetFocus(), VK_TAB);
    ASSERT_EQ(::GetFocus(), form.BaudRat->Handle());
    postChar(::GetFocus(), '4');
    EXPECT_EQ(form.BaudRat->Text(), "4");

    HWND path = form.Pathprog->Handle();
    const LPARAM beforeFirst = MAKELPARAM(scaled(3), scaled(10));
    ::PostMessageA(path, WM_LBUTTONDOWN, MK_LBUTTON, beforeFirst);
    ::PostMessageA(path, WM_LBUTTONUP, 0, beforeFirst);
    platform::processMessages();
    ASSERT_EQ(::GetFocus(), path);
    EXPECT_EQ(selectionOf(path), (std::pair<DWORD, DWORD>{0, 0}));
    postChar(path, '6');
    EXPECT_EQ(form.Pathprog->Text(), "6C:\\WISP\\KEPS\\");
}

TEST_F(ConfigDialogTest, EnterAndEscPressNothingAltLettersPressTheirButtons) {
    zvuconf::TForm1 form;
    int saves = 0;
    form.BitBtn2->OnClick = [&](vcl::TObject*) { ++saves; };
    form.Show();
    platform::processMessages();

    for (HWND focus : {form.Commport->Handle(), form.BitBtn2->Handle()}) {
        ::SetFocus(focus);
        postKey(focus, VK_RETURN);
        postKey(focus, VK_ESCAPE);
    }
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(form.Visible());

    postKey(form.BitBtn2->Handle(), VK_SPACE);
    EXPECT_EQ(saves, 1) << "the space bar presses the focused button";
    postAltLetter(form.Commport->Handle(), 's');
    EXPECT_EQ(saves, 2);
    postAltLetter(form.Commport->Handle(), 'c');
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(platform::requestedExitCode(), 0) << "the dialog is the main form";
}

} // namespace
} // namespace zvu::test
