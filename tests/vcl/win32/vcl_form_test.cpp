// Covers: vcl/win32/TForm.cpp, TWinControl.cpp, TBitBtn.cpp
// Forms on Win32: their frames and sizes, closing, activation, and the dialog keys as the
// configuration dialog gets them through the message loop.
#include "TBitBtn.h"
#include "TEdit.h"
#include "TForm.h"
#include "config/Zvuconf.h"
#include "platform/clock.h"
#include "tests/support/temp_config.h"
#include "tests/support/win32/box_finder.h"
#include "tests/support/win32/control_finder.h"
#include "updater/Unit1.h"
#include "vcl/application.h"
#include "vcl/message_box.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <tuple>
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
    vcl::processMessages();
}

void postAltLetter(HWND window, char letter) {
    ::PostMessageA(window, WM_SYSCHAR, static_cast<WPARAM>(letter), 1 << 29);
    vcl::processMessages();
}

class FormTest : public ::testing::Test {
protected:
    FormTest() { vcl::takeExitRequest(); }
    ~FormTest() override { vcl::takeExitRequest(); }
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
    EXPECT_FALSE(vcl::requestedExitCode());

    int asked = 0;
    main.OnClose = [&](vcl::TObject* sender, TCloseAction& action) {
        EXPECT_EQ(sender, &main);
        ++asked;
        if (asked == 1)
            action = TCloseAction::caNone;
    };
    ::SendMessageA(main.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(vcl::requestedExitCode());
    ::SendMessageA(main.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(main.Visible());
    EXPECT_EQ(vcl::requestedExitCode(), 0);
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
    vcl::setApplicationTitle("Zenivox Updater");
    TForm main;
    main.SetCaption("Zenivox Updater 2.00 Beta");
    main.SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
    TForm monitor;
    monitor.SetBorderStyle(TFormBorderStyle::bsDialog);
    main.Show();
    monitor.Show();
    vcl::processMessages();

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
    vcl::processMessages();
    HWND elsewhere = ::CreateWindowExA(0, "STATIC", "elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                       50, nullptr, nullptr, nullptr, nullptr);
    ::SetActiveWindow(elsewhere);
    vcl::processMessages();
    ::SetActiveWindow(application);
    vcl::processMessages();
    ::DestroyWindow(elsewhere);
    EXPECT_EQ(::GetActiveWindow(), monitor.Handle());
    EXPECT_EQ(taskBarEntries(), entries);

    vcl::setApplicationTitle("Zvuconf");
    main.Show();
    EXPECT_EQ(sentText(application), "Zvuconf") << "the title the program has now";
    main.Hide();
    EXPECT_FALSE(::IsWindowVisible(application)) << "the entry goes with the main form";
}

// "Close window" in the entry's menu closes the main form as its own close button does: its
// OnClose is asked and the program is asked to end, the forms' windows left to the program.
TEST_F(FormTest, CloseWindowOnTheEntryClosesTheMainFormAsItsCloseButtonDoes) {
    TForm main;
    int asked = 0;
    main.OnClose = [&](vcl::TObject*, vcl::TCloseAction&) { ++asked; };
    main.Show();
    vcl::processMessages();
    const std::vector<HWND> entries = taskBarEntries();
    ASSERT_EQ(entries.size(), 1u);

    ::PostMessageA(entries[0], WM_SYSCOMMAND, SC_CLOSE, 0);
    vcl::processMessages();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(main.Visible());
    EXPECT_EQ(vcl::requestedExitCode(), 0);
    EXPECT_TRUE(::IsWindow(main.Handle())) << "the system destroyed the forms";
    EXPECT_TRUE(::IsWindow(entries[0]));
}

// A box shown while a form is up (an error box at the end of a pass) belongs to the
// application too: the task bar keeps its one entry, which leads to the box.
TEST_F(FormTest, ABoxShownWithAFormUpHasNoTaskBarEntryOfItsOwn) {
    vcl::setApplicationTitle("Zenivox Updater");
    TForm main;
    main.Show();
    vcl::processMessages();
    const DWORD thread = ::GetCurrentThreadId();
    for (const std::vector<vcl::BoxButton>& buttons :
         {std::vector{vcl::BoxButton::Ok}, std::vector{vcl::BoxButton::Abort}}) {
        SCOPED_TRACE(buttons[0] == vcl::BoxButton::Ok ? "message box" : "task dialog");
        auto seen = std::async(std::launch::async, [thread] {
            std::pair<std::vector<HWND>, HWND> entriesAndOwner{};
            if (const auto box = test::waitForBoxOfThread(thread)) {
                entriesAndOwner = {taskBarEntries(thread), ::GetWindow(box->window, GW_OWNER)};
                test::closeBox(*box);
            }
            return entriesAndOwner;
        });
        vcl::BoxRequest request;
        request.caption = "Error";
        request.text = "Can t Find Freq.dat file in 0";
        request.icon = vcl::BoxIcon::Stop;
        request.buttons = buttons;
        request.closeCountsAs = buttons[0];
        EXPECT_EQ(vcl::showBox(request), buttons[0]);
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
    vcl::processMessages();
    HWND application = ::GetWindow(main.Handle(), GW_OWNER);
    ASSERT_NE(application, nullptr);

    ::SendMessageA(main.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    vcl::processMessages();
    EXPECT_TRUE(::IsIconic(application));
    EXPECT_FALSE(::IsWindowVisible(main.Handle())) << "no caption left above the task bar";

    ::SendMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    vcl::processMessages();
    EXPECT_FALSE(::IsIconic(application));
    EXPECT_TRUE(::IsWindowVisible(main.Handle()));
    EXPECT_FALSE(::IsIconic(main.Handle()));
}

class ConfigDialogTest : public FormTest {
protected:
    TempConfig config;
};

// How a form is laid out: each control's place on the form and its font's height, the
// client size, and the size of a button's picture.
struct Layout {
    std::map<std::string, RECT> places;
    std::map<std::string, LONG> fontHeights;
    std::map<std::string, int> textWidths;
    SIZE client{};
    SIZE window{};
    SIZE picture{};
};

BOOL CALLBACK noteControl(HWND window, LPARAM layoutPointer) {
    auto& layout = *reinterpret_cast<std::pair<HWND, Layout*>*>(layoutPointer);
    const std::string name = controlName(window);
    if (name.empty())
        return TRUE;
    RECT place{};
    ::GetWindowRect(window, &place);
    ::MapWindowPoints(nullptr, layout.first, reinterpret_cast<POINT*>(&place), 2);
    layout.second->places[name] = place;
    LOGFONTA font{};
    ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
    layout.second->fontHeights[name] = font.lfHeight;
    // The caption of a label, check box or group box in its font; edits scroll theirs.
    char className[32] = {};
    ::GetClassNameA(window, className, sizeof className);
    int textWidth = 0;
    if (::lstrcmpiA(className, "Edit") != 0) {
        const std::string text = sentText(window);
        HDC dc = ::GetDC(window);
        HGDIOBJ old = ::SelectObject(dc, ::CreateFontIndirectA(&font));
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent);
        ::DeleteObject(::SelectObject(dc, old));
        ::ReleaseDC(window, dc);
        textWidth = extent.cx;
    }
    layout.second->textWidths[name] = textWidth;
    return TRUE;
}

Layout layoutOf(HWND form, HWND button) {
    Layout layout;
    std::pair<HWND, Layout*> search{form, &layout};
    ::EnumChildWindows(form, noteControl, reinterpret_cast<LPARAM>(&search));
    RECT client{};
    ::GetClientRect(form, &client);
    layout.client = {client.right, client.bottom};
    RECT window{};
    ::GetWindowRect(form, &window);
    layout.window = {window.right - window.left, window.bottom - window.top};
    BUTTON_IMAGELIST pictures{};
    ::SendMessageA(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&pictures));
    int width = 0;
    int height = 0;
    ::ImageList_GetIconSize(pictures.himl, &width, &height);
    layout.picture = {width, height};
    return layout;
}

#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

// What the system sends a form dragged to a monitor of another scale: the new DPI and the
// rectangle it suggests, the window's scaled by the same factor.
void moveToDpi(HWND form, int from, int to) {
    RECT window{};
    ::GetWindowRect(form, &window);
    RECT suggested{window.left, window.top,
                   window.left + ::MulDiv(window.right - window.left, to, from),
                   window.top + ::MulDiv(window.bottom - window.top, to, from)};
    ::SendMessageA(form, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    vcl::processMessages();
}

// On a monitor of another scale every control of a shown form has the place, font and
// picture (of button, if given) of that DPI, fitted again to its text, and the form the size
// they need; back on the first, everything is as it was.
void checkLayoutForOtherScales(HWND form, HWND button) {
    const int dpi = scaled(96);
    const Layout start = layoutOf(form, button);
    ASSERT_GE(start.places.size(), 5u);
    if (button != nullptr) {
        ASSERT_EQ(start.picture.cx, scaled(16));
    }

    for (const int to : {dpi * 3 / 2, dpi * 2}) {
        SCOPED_TRACE(to);
        moveToDpi(form, dpi, to);
        const Layout moved = layoutOf(form, button);
        const auto at = [&](int pixels) { return ::MulDiv(pixels, to, dpi); };
        EXPECT_EQ(moved.picture.cx, at(start.picture.cx));
        EXPECT_EQ(moved.picture.cy, at(start.picture.cy));
        for (const auto& [name, place] : start.places) {
            SCOPED_TRACE(name);
            EXPECT_EQ(moved.fontHeights.at(name), at(start.fontHeights.at(name)));
            const RECT& now = moved.places.at(name);
            // Fonts do not grow exactly with the DPI: fitted to their texts, controls may be
            // a little wider, and those after them a little farther along, than scaled.
            const int width = at(place.right - place.left);
            EXPECT_NEAR(now.left, at(place.left), 2 + width / 10);
            EXPECT_NEAR(now.top, at(place.top), 2);
            EXPECT_NEAR(now.right - now.left, width, 2 + width / 10);
            EXPECT_NEAR(now.bottom - now.top, at(place.bottom - place.top), 2);
            EXPECT_LE(now.right, moved.client.cx) << "inside the form";
            EXPECT_GE(now.right - now.left, moved.textWidths.at(name)) << "its caption is cut";
        }
        EXPECT_NEAR(moved.client.cx, at(start.client.cx), 2 + at(start.client.cx) / 10);
        // The height the form was given: its client area's, or the whole window's (the
        // updater's), whose frame Wine draws at the system's DPI. Unless the screen is too
        // small for it: the system keeps a window within the screen.
        if (moved.window.cy < ::GetSystemMetrics(SM_CYMAXTRACK)) {
            EXPECT_TRUE(std::abs(moved.client.cy - at(start.client.cy)) <= 2 ||
                        std::abs(moved.window.cy - at(start.window.cy)) <= 2)
                << "client " << moved.client.cy << ", window " << moved.window.cy;
        }
        moveToDpi(form, to, dpi);
        const Layout back = layoutOf(form, button);
        EXPECT_EQ(back.fontHeights, start.fontHeights);
        EXPECT_EQ(back.client.cx, start.client.cx);
        EXPECT_EQ(back.client.cy, start.client.cy);
        EXPECT_EQ(back.window.cx, start.window.cx);
        EXPECT_EQ(back.window.cy, start.window.cy);
        EXPECT_EQ(back.picture.cx, start.picture.cx);
        for (const auto& [name, place] : start.places) {
            SCOPED_TRACE(name);
            const RECT& now = back.places.at(name);
            EXPECT_EQ(std::make_tuple(now.left, now.top, now.right, now.bottom),
                      std::make_tuple(place.left, place.top, place.right, place.bottom));
        }
    }
}

TEST_F(ConfigDialogTest, MovedToAMonitorOfAnotherScaleTheFormIsLaidOutAgainForIt) {
    zvuconf::TForm1 form;
    form.Show();
    vcl::processMessages();
    // The Close button's picture is the library's, in every program (Save's is zvuconf's).
    checkLayoutForOtherScales(form.Handle(), form.BitBtn1->Handle());
}

TEST_F(ConfigDialogTest, TheUpdatersWindowIsLaidOutAgainForAnotherScaleToo) {
    zvupdate::TForm1 form(platform::systemClock(), zvupdate::TForm1::TimerStart::Stopped);
    form.Memo1->AddLine("Zenivox Updater Started :2026/12/22 03:00:00");
    form.Memo1->AddLine(std::string(44, '='));
    form.Show();
    vcl::processMessages();
    checkLayoutForOtherScales(form.Handle(), nullptr);
    zvupdate::ResetGlobalsForTest();
}

TEST_F(ConfigDialogTest, LoadsOnActivationOnlyOnceAndTabFollowsTheDesignedOrder) {
    config.writeIni("[Settings]\r\nCommport=2\r\n");
    zvuconf::TForm1 form;
    EXPECT_EQ(form.Commport->Text(), "(None)") << "nothing is read before activation";
    form.Show();
    vcl::processMessages();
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
    vcl::processMessages();
    ::SetActiveWindow(form.Handle());
    vcl::processMessages();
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
    vcl::processMessages();
}

// Edits select all when entered by Tab or at start, so the first key replaces the value
// ("2", not "2None"); a click puts the caret where it falls.
TEST_F(ConfigDialogTest, TypingReplacesTheValueOfAnEditEnteredByKeyboard) {
    zvuconf::TForm1 form;
    form.Show();
    vcl::processMessages();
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
    vcl::processMessages();
    ASSERT_EQ(::GetFocus(), path);
    EXPECT_EQ(selectionOf(path), (std::pair<DWORD, DWORD>{0, 0}));
    postChar(path, '6');
    EXPECT_EQ(form.Pathprog->Text(), "6C:\\WISP\\KEPS\\");
}

TEST_F(ConfigDialogTest, EnterPressesTheFocusedButtonEscNothingAltLettersTheirButtons) {
    zvuconf::TForm1 form;
    int saves = 0;
    form.BitBtn2->OnClick = [&](vcl::TObject*) { ++saves; };
    form.Show();
    vcl::processMessages();

    for (HWND focus : {form.Commport->Handle(), form.Rom->Handle()}) {
        ::SetFocus(focus);
        postKey(focus, VK_RETURN);
        postKey(focus, VK_ESCAPE);
    }
    ::SetFocus(form.BitBtn1->Handle());
    postKey(form.BitBtn1->Handle(), VK_ESCAPE);
    ::SetFocus(form.BitBtn2->Handle());
    postKey(form.BitBtn2->Handle(), VK_ESCAPE);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(form.Visible());

    postKey(form.BitBtn2->Handle(), VK_RETURN);
    EXPECT_EQ(saves, 1) << "Enter presses the focused button";
    // A held key repeats its key-down: the button is pressed once.
    ::PostMessageA(form.BitBtn2->Handle(), WM_KEYDOWN, VK_RETURN, 1 | (1 << 30));
    vcl::processMessages();
    EXPECT_EQ(saves, 1);
    postKey(form.BitBtn2->Handle(), VK_SPACE);
    EXPECT_EQ(saves, 2) << "the space bar presses the focused button";
    postAltLetter(form.Commport->Handle(), 's');
    EXPECT_EQ(saves, 3);
    postAltLetter(form.Commport->Handle(), 'c');
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(vcl::requestedExitCode(), 0) << "the dialog is the main form";
}

} // namespace
} // namespace zvu::test
