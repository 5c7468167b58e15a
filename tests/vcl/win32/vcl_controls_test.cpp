// Covers: vcl/win32/TEdit.cpp, TLabel.cpp, TMemo.cpp, TCheckBox.cpp, win32_control.cpp
// The Win32 controls as other programs see them: names and ids, texts as exact bytes, the
// memo's lines, the label's size and the configuration dialog's fonts.
#include "TCheckBox.h"
#include "TEdit.h"
#include "TForm.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TMemo.h"
#include "config/Zvuconf.h"
#include "platform/clock.h"
#include "tests/support/memo_cap_cases.h"
#include "tests/support/temp_config.h"
#include "tests/support/win32/control_finder.h"
#include "updater/Unit1.h"
#include "updater/Unit2.h"
#include "vcl/application.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace zvu::test {
namespace {

using vcl::TForm;

// The string is built from the length WM_GETTEXT returns, which leaves out the closing zero, so
// bytes are compared exactly. The buffer holds 1023 bytes of text at most; a longer text comes
// back cut.
std::string sentText(HWND window) {
    char text[1024] = {};
    const LRESULT length =
        ::SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return std::string(text, static_cast<std::size_t>(length));
}

// Turns a design size at 96 dpi into screen pixels, as the controls are expected to. MulDiv rounds
// to the nearest whole number: at 120 dpi a width of 98 gives 122.5 and so 123, where plain
// integer division would give 122.
int scaled(int pixels) {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return ::MulDiv(pixels, dpi, 96);
}

// Bytes that are no text in most code pages, runs of blanks and a colon.
const std::string kOddBytes = "\x81\x8d\xe9 a   b\xff:";

class ControlsTest : public ::testing::Test {
protected:
    // An exit request belongs to the program, not to a form, so one left standing here would still
    // be seen by the next test in this process.
    ~ControlsTest() override { vcl::takeExitRequest(); }
};

TEST_F(ControlsTest, ControlsAreFoundByNameAndByIdsCountedPerForm) {
    TForm form;
    auto* box = new vcl::TGroupBox(&form);
    box->SetName("GroupBox1");
    // The edit goes into the box, not straight onto the form. Its id still comes from the form's
    // single count, in order of creation: box 100, edit 101, label 102. The search from the form
    // must also reach it one level down.
    auto* edit = new vcl::TEdit(box);
    edit->SetName("Commport");
    auto* label = new vcl::TLabel(&form);
    label->SetName("Label1");

    EXPECT_EQ(findControl(form.Handle(), "Commport"), edit->Handle());
    EXPECT_EQ(findControl(form.Handle(), "Label1"), label->Handle());
    EXPECT_EQ(findControl(form.Handle(), "Missing"), nullptr);
    EXPECT_EQ(findControlById(form.Handle(), 100), box->Handle());
    EXPECT_EQ(findControlById(form.Handle(), 101), edit->Handle());
    EXPECT_EQ(findControlById(form.Handle(), 102), label->Handle());

    label->SetName("Label2");
    EXPECT_EQ(controlName(label->Handle()), "Label2") << "a new name replaces the old";

    TForm other;
    auto* first = new vcl::TEdit(&other);
    EXPECT_EQ(::GetDlgCtrlID(first->Handle()), 100) << "every form counts from 100";
}

TEST_F(ControlsTest, FreeingAControlDestroysItsWindowAndThoseInside) {
    TForm form;
    auto* box = new vcl::TGroupBox(&form);
    auto* edit = new vcl::TEdit(box);
    // Both handles are noted before the delete, because the box cannot be asked for its own
    // afterwards. Win32 destroys child windows with their parent, so the edit's window must go
    // too.
    HWND boxWindow = box->Handle();
    HWND editWindow = edit->Handle();
    delete box;
    EXPECT_FALSE(::IsWindow(boxWindow));
    EXPECT_FALSE(::IsWindow(editWindow));
}

TEST_F(ControlsTest, TextsGoBackAsTheBytesTheyCameFrom) {
    TForm form;
    auto* edit = new vcl::TEdit(&form);
    auto* label = new vcl::TLabel(&form);
    auto* box = new vcl::TGroupBox(&form);
    auto* check = new vcl::TCheckBox(&form);

    form.SetCaption("Zenivox Updater Configuration  1.10");
    EXPECT_EQ(sentText(form.Handle()), "Zenivox Updater Configuration  1.10");
    edit->SetText(kOddBytes);
    // The text contains runs of blanks and bytes above 0x7F, so any trimming or lossy conversion
    // between code pages on the way would show up here.
    EXPECT_EQ(edit->Text(), kOddBytes);
    label->SetCaption("Comm Port       :");
    EXPECT_EQ(sentText(label->Handle()), "Comm Port       :") << "the blanks are kept";
    label->SetCaption(kOddBytes);
    EXPECT_EQ(label->Caption(), kOddBytes);
    box->SetCaption("Path's");
    EXPECT_EQ(box->Caption(), "Path's");
    check->SetCaption("Rom version higher then 3.30");
    EXPECT_EQ(sentText(check->Handle()), "Rom version higher then 3.30");

    // What another program (or the user) puts in is what the edit then holds.
    ::SendMessageA(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("COM2"));
    // The new text came by message, past SetText, so Text() has to follow the window. A copy
    // remembered only by SetText would still give the odd bytes.
    EXPECT_EQ(edit->Text(), "COM2");
    ::SendMessageA(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    // Empty is a real value here: it must replace "COM2" and not be taken for "nothing was
    // entered".
    EXPECT_EQ(edit->Text(), "");
}

// A value loaded while the edit has the focus with all its text selected (zvuconf's first
// activation) is selected in turn, so the first key typed replaces it; a caret stays a
// caret.
TEST_F(ControlsTest, EditWithTheFocusKeepsItsWholeSelectionWhenItsTextIsSet) {
    TForm form;
    auto* edit = new vcl::TEdit(&form);
    edit->SetBounds(8, 8, 120, 21);
    edit->SetText("(None)");
    form.Show();
    // The edit can only take the keyboard focus properly once its form is up, so the form is shown
    // and its messages are handled before SetFocus.
    vcl::processMessages();
    edit->SetFocus();
    ASSERT_EQ(::GetFocus(), edit->Handle());
    const auto selection = [&] {
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageA(edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
        return std::pair<DWORD, DWORD>{start, end};
    };
    // EM_GETSEL gives the end as one past the last selected character, so all six characters of
    // "(None)" are 0 to 6. The checks below mean nothing unless this holds, hence the assertion.
    ASSERT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 6}));

    edit->SetText("9600");
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 4})) << "the new text, all of it";

    ::SendMessageA(edit->Handle(), EM_SETSEL, 2, 2);
    edit->SetText("4800");
    // Just the absence of a selection is required; where the caret lands after the text is
    // replaced is left open.
    EXPECT_EQ(selection().first, selection().second) << "no selection made where none was";
}

TEST_F(ControlsTest, CheckBoxFollowsClicksAndSetChecked) {
    TForm form;
    auto* check = new vcl::TCheckBox(&form);
    check->SetBounds(8, 8, 100, 17);
    EXPECT_FALSE(check->Checked());
    check->SetChecked(true);
    // The window itself is asked, so SetChecked must reach the real check box and not just a
    // member. The click that follows then starts from checked and has to clear it.
    EXPECT_EQ(::SendMessageA(check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    ::SendMessageA(check->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(check->Checked()) << "a click toggles it";
}

TEST_F(ControlsTest, MemoKeepsExactLinesAndShowsThemJoinedWithCrLf) {
    TForm form;
    auto* memo = new vcl::TMemo(&form);
    memo->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(memo->LineCount(), 0) << "a new memo has no lines";

    memo->AddLine("");
    // An empty memo and a memo with one empty line both show an empty text, so the line count is
    // what tells them apart.
    EXPECT_EQ(memo->LineCount(), 1) << "an empty answer is a line";
    // One call can add several lines. CR LF counts as a single break, so no empty line appears
    // between a and b, while a lone CR and a lone LF each break as well: four lines in all.
    memo->AddLine("a\r\nb\rc\nd");
    // The zero byte is joined in as a std::string because a plain literal would end at it.
    memo->AddLine("\xe9\x81" + std::string(1, '\0') + "x");
    EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"", "a", "b", "c", "d",
                                                       "\xe9\x81" + std::string(1, '\0') + "x"}));
    // The window shows the last line without its zero byte, since a window's text ends at the
    // first zero, while Lines() above still holds it. The leading break comes from the empty first
    // line.
    EXPECT_EQ(sentText(memo->Handle()), "\r\na\r\nb\r\nc\r\nd\r\n\xe9\x81x");

    memo->Clear();
    EXPECT_EQ(memo->LineCount(), 0);
    EXPECT_EQ(sentText(memo->Handle()), "");
    memo->AddLine("first");
    EXPECT_EQ(sentText(memo->Handle()), "first") << "no break before the first line";
}

TEST_F(ControlsTest, MemoCapDropsTheOldestLines) {
    for (const MemoCapCase& test : memoCapCases()) {
        SCOPED_TRACE(test.maxLines);
        TForm form;
        auto* memo = new vcl::TMemo(&form);
        // Smaller than the text: what does not fit scrolls out of view, and stays.
        memo->SetBounds(0, 0, 40, 8);
        // The cap is set while the memo is empty, so the oldest lines have to be dropped as new
        // ones are added.
        memo->SetCap(test.maxLines, test.maxChars);
        std::string shown;
        for (const std::string& line : test.added)
            memo->AddLine(line);
        EXPECT_EQ(memo->Lines(), test.kept);
        for (const std::string& line : test.kept)
            shown += (shown.empty() ? "" : "\r\n") + line;
        // The dropped lines must be gone from the window as well as from Lines(), or the two would
        // drift apart as the memo runs on.
        EXPECT_EQ(sentText(memo->Handle()), shown);
    }
}

// The extent of text in the font a control shows.
SIZE textExtent(HWND window, const std::string& text) {
    HDC dc = ::GetDC(window);
    // A fresh device context measures in the system font, so the control's own font is selected
    // first. The old one is put back before the context is released, as GDI expects.
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return extent;
}

TEST_F(ControlsTest, LabelTakesTheSizeOfItsCaptionUnlessAutoSizeIsOff) {
    TForm form;
    auto* label = new vcl::TLabel(&form);
    label->SetLeft(10);
    label->SetCaption("Label7");
    RECT small{};
    ::GetWindowRect(label->Handle(), &small);
    label->SetCaption("C:\\a much longer path\\");
    RECT large{};
    ::GetWindowRect(label->Handle(), &large);
    EXPECT_GT(large.right - large.left, small.right - small.left);
    EXPECT_GT(small.bottom - small.top, 0) << "a line's height";

    // Without AutoSize it keeps its designed width, unless its caption needs more.
    auto* fixed = new vcl::TLabel(&form);
    fixed->SetAutoSize(false);
    fixed->SetBounds(0, 40, 98, 16);
    fixed->SetCaption("short");
    RECT designed{};
    ::GetClientRect(fixed->Handle(), &designed);
    EXPECT_EQ(designed.right, ::MulDiv(98, ::GetDeviceCaps(::GetDC(nullptr), LOGPIXELSY), 96));
    fixed->SetCaption("a caption far wider than ninety-eight pixels");
    RECT grown{};
    ::GetClientRect(fixed->Handle(), &grown);
    // The caption needs more than the designed 98 pixels, so the label grows to exactly the width
    // of its text, with no margin added.
    EXPECT_EQ(grown.right, textExtent(fixed->Handle(), fixed->Caption()).cx);
}

// GetWindowRect answers in screen coordinates. The rectangle is mapped as two points, its top left
// and bottom right corners, into the parent's client area, which is where designed positions are
// measured.
RECT boundsInParent(HWND window) {
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// Every caption shows whole in the font the dialog has, as designed where it fits, and in a
// font far wider than designed: its control grows to its text, the controls to its right
// move along, the boxes and the dialog grow around them, and nothing overlaps.
TEST_F(ControlsTest, ConfigurationDialogFitsItsCaptionsInAnyFont) {
    struct Designed {
        const char* name;
        RECT bounds; // at 96 dpi
    };
    const Designed captions[] = {
        {"Label1", {48, 24, 146, 40}},  {"Label2", {48, 48, 144, 64}},
        {"Rom", {48, 24, 261, 41}},     {"UpdKepler", {8, 24, 121, 41}},
        {"UpdTime", {8, 48, 105, 65}},  {"Label4", {16, 32, 145, 48}},
        {"GroupBox1", {8, 8, 321, 89}}, {"GroupBox4", {160, 160, 321, 233}},
    };
    for (const int pixels : {0, 22}) { // 0: as designed
        SCOPED_TRACE(pixels);
        zvuconf::TForm1 form;
        if (pixels > 0) {
            for (vcl::TWinControl* box : form.Controls()) {
                // Controls with a font of their own do not follow their box's, so each one is set
                // separately and keeps its own weight. Bold text is wider, so losing it would make
                // the test easier to pass.
                for (vcl::TWinControl* control : box->Controls())
                    control->SetFont({{"Arial"}, pixels, control->Font().bold});
                box->SetFont({{"Arial"}, pixels, true});
            }
        }
        for (const Designed& caption : captions) {
            SCOPED_TRACE(caption.name);
            HWND window = findControl(form.Handle(), caption.name);
            const RECT bounds = boundsInParent(window);
            const int width = bounds.right - bounds.left;
            const int text = textExtent(window, sentText(window)).cx;
            EXPECT_GE(width, text);
            const int designedWidth = scaled(caption.bounds.right - caption.bounds.left);
            // The designed place is required only where the text leaves at least 20 scaled pixels
            // spare. Label1 is designed 146 - 48 = 98 wide, so at 96 dpi its text may take up to
            // 78; with a wider text, the control only has to be no narrower than its text.
            if (pixels == 0 && text + scaled(20) <= designedWidth) {
                EXPECT_EQ(bounds.left, scaled(caption.bounds.left)) << "fits: as designed";
                EXPECT_EQ(width, designedWidth);
            }
        }
        // No control covers another or passes its parent's edge.
        std::vector<HWND> parents{form.Handle()};
        // The form and its direct controls are each checked as a parent. One with no child windows
        // adds nothing, as GW_CHILD then gives null and the loop ends at once.
        for (vcl::TWinControl* box : form.Controls())
            parents.push_back(box->Handle());
        for (HWND parent : parents) {
            RECT area{};
            ::GetClientRect(parent, &area);
            for (HWND a = ::GetWindow(parent, GW_CHILD); a != nullptr;
                 a = ::GetWindow(a, GW_HWNDNEXT)) {
                SCOPED_TRACE(controlName(a));
                const RECT ra = boundsInParent(a);
                EXPECT_LE(ra.right, area.right);
                // Starting from the sibling after a compares each pair once and never a window
                // with itself.
                for (HWND b = ::GetWindow(a, GW_HWNDNEXT); b != nullptr;
                     b = ::GetWindow(b, GW_HWNDNEXT)) {
                    const RECT rb = boundsInParent(b);
                    RECT common{};
                    // The right and bottom edges of a RECT lie outside it, so controls that merely
                    // touch, one ending at 89 and the next starting there, do not count as
                    // overlapping.
                    EXPECT_FALSE(::IntersectRect(&common, &ra, &rb)) << controlName(b);
                }
            }
        }
    }
}

// The font is read back from the window, so it is the one really in use. If the window reports no
// font, the structure stays zeroed and the comparisons below fail.
LOGFONTA fontOf(HWND window) {
    LOGFONTA font{};
    auto* handle = reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0));
    ::GetObjectA(handle, sizeof font, &font);
    return font;
}

// The dialog as the other programs and tests find it: these names and ids are what they
// rely on.
TEST_F(ControlsTest, ConfigurationDialogHasItsNamedControlsAtTheirIds) {
    zvuconf::TForm1 form;
    // The ids run on from box to contents to next box: GroupBox1 is 100, its four controls 101 to
    // 104, GroupBox2 105. Creating a control anywhere but last shifts the id of every one after
    // it.
    const std::pair<const char*, int> controls[] = {
        {"GroupBox1", 100}, {"Label1", 101},    {"Label2", 102},    {"Commport", 103},
        {"BaudRat", 104},   {"GroupBox2", 105}, {"Rom", 106},       {"GroupBox3", 107},
        {"UpdKepler", 108}, {"UpdTime", 109},   {"GroupBox4", 110}, {"LastKep", 111},
        {"GroupBox5", 112}, {"Label4", 113},    {"Pathprog", 114},  {"BitBtn1", 115},
        {"BitBtn2", 116},
    };
    for (const auto& [name, id] : controls) {
        SCOPED_TRACE(name);
        HWND control = findControl(form.Handle(), name);
        // A missing control ends the test here, since the remaining checks would go on to use its
        // null handle.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(::GetDlgCtrlID(control), id);
    }
    EXPECT_EQ(controlName(form.Handle()), "Form1");
    EXPECT_EQ(sentText(findControl(form.Handle(), "BitBtn1")), "&Close");

    // A check box with a font of its own keeps it; one without takes its box's.
    EXPECT_EQ(fontOf(findControl(form.Handle(), "UpdKepler")).lfWeight, FW_NORMAL);
    EXPECT_EQ(fontOf(findControl(form.Handle(), "Rom")).lfWeight, FW_BOLD);
    EXPECT_EQ(fontOf(findControl(form.Handle(), "GroupBox3")).lfWeight, FW_BOLD);
    // A negative lfHeight gives the height of the characters without the leading above them: -12
    // at 96 dpi, -15 at 120.
    EXPECT_EQ(fontOf(findControl(form.Handle(), "Commport")).lfHeight,
              -::MulDiv(12, ::GetDeviceCaps(::GetDC(nullptr), LOGPIXELSY), 96));
}

TEST_F(ControlsTest, UpdaterWindowsHaveTheirNamedControlsAtTheirIds) {
    // Set up before the forms, so they are made under it, and destroyed after them, as locals go
    // in reverse order. The port of 0 expected below depends on there being no settings.
    TempConfig config;
    zvupdate::TForm1 form1(platform::systemClock(), zvupdate::TForm1::TimerStart::Stopped);
    zvupdate::TForm2 form2;
    // The gaps in the ids, such as 102 to 104, belong to controls this test does not name; they
    // still take their numbers from the form's count.
    const std::pair<const char*, int> controls[] = {
        {"GroupBox1", 100}, {"Label1", 101},  {"Label6", 105},    {"Label7", 106},
        {"Label8", 107},    {"Label12", 110}, {"GroupBox2", 111}, {"Memo1", 112},
    };
    for (const auto& [name, id] : controls) {
        SCOPED_TRACE(name);
        // A name that is not found gives a null handle, for which GetDlgCtrlID returns 0, so the
        // check fails and the loop still goes on to the other names.
        EXPECT_EQ(::GetDlgCtrlID(findControl(form1.Handle(), name)), id);
    }
    // The name is spelled with a small m here, unlike Memo1 on the first form.
    EXPECT_EQ(::GetDlgCtrlID(findControl(form2.Handle(), "memo1")), 101);
    EXPECT_EQ(sentText(findControl(form1.Handle(), "Label7")), "0") << "no settings: port 0";
    // The updater's globals outlive this test, so they are reset for the tests that follow in the
    // same process.
    zvupdate::ResetGlobalsForTest();
}

} // namespace
} // namespace zvu::test
