// Covers: vcl/MemoLines.cpp, vcl/WidestWord.cpp, vcl/FormSize.h, vcl/DeferredWork.h,
// vcl/CustomTimer.cpp, vcl/CustomForm.cpp, vcl/FitLayout.cpp, vcl/CustomBitBtn.cpp
// The control layer's rules that hold no widget, tested by themselves on the contract's
// TObject: the lines a memo makes of text and which of them its cap drops, the widest word a
// memo grows to show, which size a form was given last, the order deferred work is done in,
// when a timer runs and restarts, which form is the main one, how a form fits its controls to
// their texts over its backend's hooks, when OnActivate and OnClose are raised, what a Close
// button does, and where a control goes when the one before it on its row grows to its text.
#include "tests/support/memo_cap_cases.h"
#include "vcl/CustomBitBtn.h"
#include "vcl/CustomForm.h"
#include "vcl/CustomTimer.h"
#include "vcl/DeferredWork.h"
#include "vcl/FitLayout.h"
#include "vcl/FormSize.h"
#include "vcl/MemoLines.h"
#include "vcl/WidestWord.h"
#include "vcl/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Without a toolkit there is no box to show: the messages of the standard error box are
// kept for the tests to read.
namespace {
std::vector<std::string> g_errorBoxes;
}

namespace zvu::vcl {
void showStandardErrorBox(const std::string& message, const std::string& /*hint*/) {
    g_errorBoxes.push_back(message);
}
void showStandardErrorBox(const std::string& message) {
    g_errorBoxes.push_back(message);
}
void showStandardErrorBox(const std::exception& error) {
    g_errorBoxes.emplace_back(error.what());
}
} // namespace zvu::vcl

namespace zvu::vcl {

// A form without a window: the rules of CustomForm with hooks that count what they were
// asked to apply.
class TForm final : public TWinControl, public CustomForm {
public:
    TForm() : CustomForm(this, this) {}

    void SetIcon(const std::string& /*name*/) override {}
    void SetTabOrder(std::initializer_list<TWinControl*> /*controls*/) override {}
    void Show() override {}
    void Hide() override {}
    bool Visible() const override { return false; }
    void BringToFront() override {}
    void Close() override {}

    using CustomForm::BecomeActiveForm;
    using CustomForm::BorderStyle;
    using CustomForm::CloseQuery;
    using CustomForm::ExtraWidth;
    using CustomForm::IsMainForm;
    using CustomForm::SettingChanged;
    using CustomForm::Size;

    int frames = 0;
    int sizes = 0;

    // Fitting: what the backend would measure, and what it was asked to place.
    bool canFit = true;
    std::vector<vcl::FitBox> controls;
    int designedWidth = 0;
    int pixelsPerDesignPixel = 1;
    std::vector<vcl::FitBox> placed;
    int placements = 0;
    std::function<void()> whilePlacing;

protected:
    void ApplyCaption() override {}
    void ApplyFrame() override { ++frames; }
    void ApplySize() override { ++sizes; }
    bool CanFitToText() const override { return canFit; }
    std::vector<vcl::FitBox> DesignedControls() override { return controls; }
    int DesignedClientWidth() const override { return designedWidth; }
    int DesignToPixels(int designPixels) const override {
        return designPixels * pixelsPerDesignPixel;
    }
    void PlaceControls(const std::vector<vcl::FitBox>& boxes) override {
        placed = boxes;
        ++placements;
        if (whilePlacing)
            whilePlacing();
    }
};

} // namespace zvu::vcl

namespace zvu::test {
namespace {

using vcl::CustomTimer;
using vcl::DeferredWork;
using vcl::FormSize;
using vcl::MemoLines;
using vcl::TCloseAction;
using vcl::TForm;
using vcl::TObject;
using vcl::WidestWord;

std::vector<std::string> strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

TEST(MemoLines, EveryLineEndEndsOneLine) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}}, // LF CR is two ends, not one
        {"a\r\n", {"a", ""}},
        {"\r\n\r\n", {"", "", ""}},
    };
    const MemoLines lines;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strings(lines.Split(c.text)), c.lines);
    }
}

TEST(MemoLines, CapOnCharactersCutsTheTextToItsLastBytesBeforeSplitting) {
    MemoLines lines;
    lines.SetCap(0, 5);
    EXPECT_EQ(strings(lines.Split("abc\r\ndefgh")), (std::vector<std::string>{"defgh"}));
    EXPECT_EQ(strings(lines.Split("ab\r\ncd")), (std::vector<std::string>{"b", "cd"}));
    EXPECT_EQ(strings(lines.Split("abcde")), (std::vector<std::string>{"abcde"}));
}

TEST(MemoLines, CapDropsTheOldestLinesAndGivesThemBack) {
    for (const MemoCapCase& test : memoCapCases()) {
        SCOPED_TRACE(std::to_string(test.maxLines) + " lines, " + std::to_string(test.maxChars) +
                     " characters");
        MemoLines lines;
        lines.SetCap(test.maxLines, test.maxChars);
        std::vector<std::string> added;
        std::vector<std::string> dropped;
        for (const std::string& text : test.added) {
            for (const std::string_view line : lines.Split(text)) {
                lines.Push(line);
                added.emplace_back(line);
            }
            for (std::string& line : lines.DropOverCap())
                dropped.push_back(std::move(line));
        }
        EXPECT_EQ(lines.Lines(), test.kept);
        EXPECT_EQ(lines.Count(), test.kept.size());
        // Oldest first, and exactly what is no longer kept.
        dropped.insert(dropped.end(), test.kept.begin(), test.kept.end());
        EXPECT_EQ(dropped, added);
    }
}

TEST(MemoLines, NewestLineStaysWhateverItsLengthAndNoCapKeepsAll) {
    MemoLines lines;
    lines.SetCap(1, 3);
    lines.Push("old");
    lines.Push("much longer than the cap");
    EXPECT_EQ(lines.DropOverCap(), (std::vector<std::string>{"old"}));
    EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"much longer than the cap"}));

    lines.SetCap(-1, -1); // below 0 counts as no limit
    for (int i = 0; i < 100; ++i)
        lines.Push("line");
    EXPECT_TRUE(lines.DropOverCap().empty());
    EXPECT_EQ(lines.Count(), 101u);

    lines.Clear();
    EXPECT_TRUE(lines.Empty());
    lines.SetCap(0, 4);
    lines.Push("abcd");
    EXPECT_TRUE(lines.DropOverCap().empty()) << "the cleared lines count no more";
}

TEST(WidestWord, GrowsOnlyForAWordWiderThanAnyBeforeAndNotForALongLine) {
    // Each byte one pixel wide: a rule that took a line's whole width would grow on the third.
    const WidestWord::Measure bytes = [](std::string_view shown) {
        return static_cast<int>(shown.size());
    };
    const struct {
        const char* line;
        bool wider;
        int width;
    } steps[] = {
        {"", false, 0},
        {"  ", false, 0}, // blanks are no word
        {"ab  abc a", true, 3},
        {"abc abc abc abc", false, 3},
        {" abcd ", true, 4},
        {"abcd", false, 4},
        {"x ==========", true, 10},
    };
    WidestWord widest;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        EXPECT_EQ(widest.Note(step.line, bytes), step.wider);
        EXPECT_EQ(widest.Width(), step.width);
    }
    widest.Reset();
    EXPECT_TRUE(widest.Note("ab", bytes)) << "a new font measures every word again";
    EXPECT_EQ(widest.Width(), 2);
}

TEST(FormSize, NewestCallForASideDecidesBetweenOuterAndClientSize) {
    FormSize size;
    EXPECT_EQ(size.OuterWidth(), std::nullopt);
    EXPECT_EQ(size.ClientWidth(), 0);

    size.SetClientWidth(200);
    size.SetWidth(327);
    size.SetClientHeight(100);
    EXPECT_EQ(size.OuterWidth(), 327);
    EXPECT_EQ(size.OuterHeight(), std::nullopt);
    EXPECT_EQ(size.ClientHeight(), 100);

    size.SetHeight(275);
    size.SetClientWidth(150);
    EXPECT_EQ(size.OuterWidth(), std::nullopt) << "the client width came last";
    EXPECT_EQ(size.ClientWidth(), 150);
    EXPECT_EQ(size.OuterHeight(), 275) << "each side by itself";
}

TEST(DeferredWork, RunsInOrderAndWorkAddedMeanwhileWaitsForTheNextRun) {
    DeferredWork work;
    std::string done;
    work.Add([&] { done += 'a'; });
    work.Add([&] {
        done += 'b';
        work.Add([&] { done += 'c'; });
    });
    work.Run();
    EXPECT_EQ(done, "ab");
    work.Run();
    EXPECT_EQ(done, "abc");
    work.Run();
    EXPECT_EQ(done, "abc") << "each step once";
}

// A timer without a native one: what the rules asked it to do, as the native timer would
// stand after each Restart.
class RuleTimer final : public TObject, public CustomTimer {
public:
    RuleTimer() : CustomTimer(this) { Restart(); }

    using CustomTimer::Fire;

    int restarts = 0;
    bool running = false;

protected:
    void Restart() override {
        ++restarts;
        running = Running();
    }
};

TEST(CustomTimer, RunsWhileEnabledWithAnIntervalAboveZeroAndRestartsOnlyOnAChange) {
    RuleTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_TRUE(timer.running) << "a new timer runs";

    const struct {
        const char* step;
        bool enabled;
        int interval;
        bool restarted;
        bool running;
    } steps[] = {
        {"enabling a running timer keeps its count", true, 1000, false, true},
        {"the same interval keeps it too", true, 1000, false, true},
        {"a new interval starts the count again", true, 250, true, true},
        {"an interval of 0 stops it", true, 0, true, false},
        {"a negative one too", true, -5, true, false},
        {"disabled, it stays stopped", false, 100, true, false},
        {"disabling always stops, a stopped timer too", false, 100, true, false},
        {"enabling it starts it", true, 100, true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        const int before = timer.restarts;
        timer.SetEnabled(step.enabled);
        timer.SetInterval(step.interval);
        EXPECT_EQ(timer.restarts > before, step.restarted);
        EXPECT_EQ(timer.running, step.running);
        EXPECT_EQ(timer.Interval(), step.interval);
        EXPECT_EQ(timer.Enabled(), step.enabled);
    }
}

TEST(CustomTimer, FiresWithItselfAsSenderAndAFailingHandlerEndsInTheErrorBox) {
    RuleTimer timer;
    timer.Fire(); // no handler: nothing
    TObject* sender = nullptr;
    timer.OnTimer = [&](TObject* Sender) { sender = Sender; };
    timer.Fire();
    EXPECT_EQ(sender, &timer);

    g_errorBoxes.clear();
    timer.OnTimer = [](TObject*) { throw std::runtime_error("Port gone"); };
    timer.Fire();
    EXPECT_EQ(g_errorBoxes, (std::vector<std::string>{"Port gone"}));
}

TEST(CustomForm, TheFirstFormMadeWhileThereIsNoneIsTheMainForm) {
    EXPECT_EQ(TForm::MainForm(), nullptr);
    auto first = std::make_unique<TForm>();
    {
        TForm second;
        EXPECT_EQ(TForm::MainForm(), first.get());
        EXPECT_TRUE(first->IsMainForm());
        EXPECT_FALSE(second.IsMainForm());
    }
    EXPECT_EQ(TForm::MainForm(), first.get()) << "a later form going changes nothing";
    first.reset();
    EXPECT_EQ(TForm::MainForm(), nullptr) << "gone with its form";
    TForm next;
    EXPECT_EQ(TForm::MainForm(), &next) << "the next form made takes its place";
}

TEST(CustomForm, OnActivateOnlyWhenAnotherFormWasTheActiveOne) {
    TForm one;
    TForm two;
    std::vector<TObject*> activated;
    one.OnActivate = [&](TObject* Sender) { activated.push_back(Sender); };
    two.OnActivate = [&](TObject* Sender) {
        activated.push_back(Sender);
        // A box shown by the handler takes the activation away and gives it back.
        two.BecomeActiveForm();
    };
    one.BecomeActiveForm();
    one.BecomeActiveForm();
    two.BecomeActiveForm();
    one.BecomeActiveForm();
    EXPECT_EQ(activated, (std::vector<TObject*>{&one, &two, &one}));
}

TEST(CustomForm, OnCloseDecidesAndAFailingHandlerLetsTheFormClose) {
    TForm form;
    EXPECT_TRUE(form.CloseQuery()) << "without a handler the form closes";
    TObject* sender = nullptr;
    form.OnClose = [&](TObject* Sender, TCloseAction& action) {
        sender = Sender;
        EXPECT_EQ(action, TCloseAction::caHide) << "the default";
        action = TCloseAction::caNone;
    };
    EXPECT_FALSE(form.CloseQuery());
    EXPECT_EQ(sender, &form);

    g_errorBoxes.clear();
    form.OnClose = [](TObject*, TCloseAction&) { throw std::runtime_error("Disk full"); };
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_EQ(g_errorBoxes, (std::vector<std::string>{"Disk full"}));

    int changes = 0;
    form.OnSettingChange = [&](TObject* Sender) { changes += Sender == &form ? 1 : 100; };
    form.SettingChanged();
    EXPECT_EQ(changes, 1);
}

TEST(CustomForm, SettersStoreThenApply) {
    TForm form;
    form.SetBorderStyle(vcl::TFormBorderStyle::bsDialog);
    form.SetBorderIcons({true, false, false});
    EXPECT_EQ(form.BorderStyle(), vcl::TFormBorderStyle::bsDialog);
    EXPECT_EQ(form.frames, 2);
    form.SetClientWidth(200);
    form.SetHeight(300);
    EXPECT_EQ(form.sizes, 2);
    EXPECT_EQ(form.Size().ClientWidth(), 200);
    EXPECT_EQ(form.Size().OuterHeight(), 300);
}

// A button without a native one: records whether it closed its form or showed the picture.
class RuleButton final : public TObject, public vcl::CustomBitBtn {
public:
    RuleButton() : CustomBitBtn(this) {}

    void SetGlyph(const std::string& /*normal*/, const std::string& /*disabled*/) override {}
    using CustomBitBtn::Clicked;

    int closes = 0;
    int closeGlyphs = 0;
    std::string shown;

protected:
    void ApplyCaption() override { shown = Caption(); }
    void ShowCloseGlyph() override { ++closeGlyphs; }
    void CloseForm() override { ++closes; }
};

TEST(CustomForm, FitsItsControlsToTheirTextsAndResizesOnlyWhenTheExtraWidthChanges) {
    TForm form;
    form.designedWidth = 100;
    form.pixelsPerDesignPixel = 2; // the room kept past the edge is 4 design pixels
    vcl::FitBox label;
    label.left = 10;
    label.width = 50;
    label.height = 13;
    label.neededWidth = 50;
    form.controls = {label};

    form.FitToText();
    ASSERT_EQ(form.placed.size(), 1u);
    EXPECT_EQ(form.placed[0].fitWidth, 50) << "a text that fits keeps the design";
    EXPECT_EQ(form.ExtraWidth(), 0);
    EXPECT_EQ(form.sizes, 0);

    form.controls[0].neededWidth = 120;
    form.FitToText();
    EXPECT_EQ(form.placed[0].fitWidth, 120);
    EXPECT_EQ(form.ExtraWidth(), 10 + 120 + 8 - 100);
    EXPECT_EQ(form.sizes, 1);
    form.FitToText();
    EXPECT_EQ(form.sizes, 1) << "the same width again is no new size";

    // Placing the controls may ask for a fit again (a control's place changed): none runs
    // inside the one that placed them.
    form.whilePlacing = [&form] { form.FitToText(); };
    const int placements = form.placements;
    form.FitToText();
    EXPECT_EQ(form.placements, placements + 1);
    form.whilePlacing = nullptr;

    form.canFit = false;
    form.controls[0].neededWidth = 50;
    form.FitToText();
    EXPECT_EQ(form.placements, placements + 1) << "the backend cannot fit now";
    form.canFit = true;
    form.FitToText();
    EXPECT_EQ(form.ExtraWidth(), 0);
    EXPECT_EQ(form.sizes, 2) << "back to the design";
}

// A, designed at [0, 50), grows to what its text needs: B after it on its row moves along
// only when A would cover it, and then keeps the gap designed between them, at most the
// limit (6 here).
TEST(FitLayout, AControlPushedAlongKeepsItsDesignedGapUpToTheLimit) {
    const struct {
        const char* what;
        int bLeft;
        int bTop;
        int aNeeds;
        int bLeftAfter;
    } cases[] = {
        {"a designed gap of 2: kept", 52, 0, 70, 72},
        {"a designed gap of 30: the limit", 80, 0, 100, 106},
        {"A grows but does not reach B: B stays", 80, 0, 70, 80},
        {"A fits its text: nothing moves", 52, 0, 40, 52},
        {"B on another row: stays", 52, 30, 70, 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<vcl::FitBox> boxes(2);
        boxes[0] = {
            .left = 0, .top = 0, .width = 50, .height = 20, .neededWidth = c.aNeeds, .inside = {}};
        boxes[1] = {.left = c.bLeft, .top = c.bTop, .width = 40, .height = 20, .inside = {}};
        vcl::fitToText(boxes, 200, 6);
        EXPECT_EQ(boxes[0].fitWidth, std::max(50, c.aNeeds));
        EXPECT_EQ(boxes[1].fitLeft, c.bLeftAfter);
        EXPECT_EQ(boxes[1].fitWidth, 40);
    }
}

TEST(CustomBitBtn, ACloseButtonClosesItsFormInPlaceOfOnClick) {
    RuleButton button;
    int clicks = 0;
    button.OnClick = [&](TObject* Sender) { clicks += Sender == &button ? 1 : 100; };
    button.Clicked();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.closes, 0);

    button.SetKind(vcl::TBitBtnKind::bkClose);
    EXPECT_EQ(button.Caption(), "&Close");
    EXPECT_EQ(button.shown, "&Close");
    EXPECT_EQ(button.closeGlyphs, 1);
    button.Clicked();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.closes, 1);
}

} // namespace
} // namespace zvu::test
