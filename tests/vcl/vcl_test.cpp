// Covers: vcl/qt/TTimer.cpp, vcl/qt/TForm.cpp, vcl/qt/TMemo.cpp
// The control layer's rules that the forms rely on without showing them: how a timer starts
// and restarts, that only the main form's closing ends the program, and which lines a
// memo's cap drops from what it shows.
#include "TForm.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TTimer.h"
#include "tests/support/memo_cap_cases.h"
#include "vcl/application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

using vcl::TCloseAction;
using vcl::TForm;
using vcl::TTimer;

// Counts the ticks during `ms` milliseconds. Each call puts its own handler in OnTimer before it
// waits, so a count starts at zero whatever an earlier call left there.
int ticksWithin(TTimer& timer, int ms) {
    int ticks = 0;
    timer.OnTimer = [&](vcl::TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    };
    // The wait has to run the event loop: timer events are delivered from it, and a plain sleep
    // would count nothing.
    QTest::qWait(ms);
    return ticks;
}

TEST(TTimer, RunsOnlyWhileEnabledWithAnIntervalAboveZero) {
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_TRUE(timer.isActive()) << "a new timer runs";

    timer.SetInterval(20);
    // An interval of 20 ms leaves room for about 7 ticks in 150 ms; asking for 3 keeps a busy
    // machine from failing the test.
    EXPECT_GE(ticksWithin(timer, 150), 3);

    timer.SetInterval(0);
    EXPECT_EQ(ticksWithin(timer, 100), 0) << "0 means no timer, not every turn of the loop";

    // A usable interval is set again first, so that only the disabling can account for the missing
    // ticks.
    timer.SetInterval(20);
    timer.SetEnabled(false);
    EXPECT_EQ(ticksWithin(timer, 100), 0);
    EXPECT_FALSE(timer.isActive());
}

TEST(TTimer, NewIntervalRestartsTheCountAndEnablingAgainKeepsIt) {
    TTimer timer;
    timer.SetInterval(2000);
    // Lets the count run down to about 1800 ms. A restart at 2000 would then show as more time
    // remaining than `before`.
    QTest::qWait(200);
    const int before = timer.remainingTime();
    timer.SetEnabled(true);
    EXPECT_LE(timer.remainingTime(), before) << "enabling a running timer keeps its count";
    timer.SetInterval(2000);
    EXPECT_LE(timer.remainingTime(), before) << "the interval it has changes nothing";
    timer.SetInterval(5000);
    // More than the old interval of 2000 could ever leave, so the count must have begun anew; the
    // 1000 ms below 5000 are slack.
    EXPECT_GT(timer.remainingTime(), 4000);
}

// A timer made with an owner is its QObject child: deleting the owner deletes it, so the test
// never deletes `timer` itself.
TEST(TTimer, OwnerFreesIt) {
    auto owner = std::make_unique<QObject>();
    auto* timer = new TTimer(owner.get());
    bool freed = false;
    QObject::connect(timer, &QObject::destroyed, [&] { freed = true; });
    owner.reset();
    EXPECT_TRUE(freed);
}

class MainFormTest : public ::testing::Test {
protected:
    // An exit request outlives the form that made it, so it is taken both before and after each
    // test; otherwise one left over would be read as this test's own.
    MainFormTest() { vcl::takeExitRequest(); }
    ~MainFormTest() override { vcl::takeExitRequest(); }
};

TEST_F(MainFormTest, OnlyClosingTheFirstFormEndsTheProgram) {
    {
        // The order of declaration matters: the form made first, while there is no other, becomes
        // the main one. At the end of the block `other` goes before `main`.
        TForm main;
        TForm other;
        EXPECT_EQ(TForm::MainForm(), &main);
        other.Show();
        other.Close();
        EXPECT_FALSE(other.Visible());
        EXPECT_FALSE(vcl::takeExitRequest()) << "a second window closes alone";

        main.Show();
        main.Close();
        EXPECT_FALSE(main.Visible());
        EXPECT_EQ(vcl::takeExitRequest(), 0);
    }
    EXPECT_EQ(TForm::MainForm(), nullptr) << "gone with its form";
    TForm next;
    EXPECT_EQ(TForm::MainForm(), &next);
}

TEST_F(MainFormTest, OnCloseCanKeepTheMainFormOpen) {
    TForm main;
    int asked = 0;
    main.OnClose = [&](vcl::TObject* sender, TCloseAction& action) {
        EXPECT_EQ(sender, &main);
        EXPECT_EQ(action, TCloseAction::caHide);
        ++asked;
        // Refuses the close. Left at caHide, the action would hide the form and, as this is the
        // main one, request the end of the program.
        action = TCloseAction::caNone;
    };
    main.Show();
    main.Close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(vcl::takeExitRequest());
}

// The outer size is 327 x 275 throughout, and Qt's size() leaves out the frame. The tool windows
// thus lose 8 x 26 to it (327 - 319, 275 - 249), the dialog 6 x 25, and a form without a border
// nothing.
TEST(TForm, OuterSizeLeavesTheClientWhatTheFrameDoesNot) {
    struct Case {
        vcl::TFormBorderStyle style;
        QSize client;
        bool fixed;
    };
    const Case cases[] = {
        {vcl::TFormBorderStyle::bsSizeToolWin, {319, 249}, false},
        {vcl::TFormBorderStyle::bsToolWindow, {319, 249}, true},
        {vcl::TFormBorderStyle::bsDialog, {321, 250}, true},
        {vcl::TFormBorderStyle::bsNone, {327, 275}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        TForm form;
        form.SetWidth(327);
        form.SetHeight(275);
        // The style comes after the sizes here, so the client size must be worked out again from
        // the outer size when the frame changes.
        form.SetBorderStyle(c.style); // in any order
        EXPECT_EQ(form.size(), c.client);
        // Equal minimum and maximum sizes are how Qt keeps a user from resizing a window.
        EXPECT_EQ(form.minimumSize() == form.maximumSize(), c.fixed);
    }
}

// The updater's parameter box in small: a caption that sizes itself with its value to its
// right, a box below flush with it holding the log.
struct FittedForm {
    explicit FittedForm(int pixels) {
        form.SetClientWidth(200);
        form.SetClientHeight(150);
        form.SetFont({{"DejaVu Sans"}, pixels, false});
        top = new vcl::TGroupBox(&form);
        // Both group boxes end at 4 + 190 = 194, which makes them flush and leaves 6 pixels to the
        // form's edge at 200.
        top->SetBounds(4, 8, 190, 50);
        top->SetCaption("Parameters");
        caption = new vcl::TLabel(top);
        caption->SetLeft(10);
        caption->SetTop(20);
        caption->SetCaption("Com Port    :");
        value = new vcl::TLabel(top);
        // The value starts 60 pixels after the caption's left edge at 10; a caption that needs
        // more than that has to push it along.
        value->SetLeft(70);
        value->SetTop(20);
        value->SetCaption("0");
        bottom = new vcl::TGroupBox(&form);
        bottom->SetBounds(4, 64, 190, 80);
        log = new vcl::TMemo(bottom);
        log->SetBounds(8, 16, 170, 56);
    }
    // Owns the controls through their parents, so the pointers below hold only as long as the form
    // does and are not deleted here.
    TForm form;
    vcl::TGroupBox* top;
    vcl::TLabel* caption;
    vcl::TLabel* value;
    vcl::TGroupBox* bottom;
    vcl::TMemo* log;
};

TEST(FitToText, TextsThatFitKeepTheDesignAndWiderOnesMakeRoom) {
    const FittedForm designed(8);
    EXPECT_EQ(designed.caption->pos(), QPoint(10, 20));
    EXPECT_EQ(designed.value->pos(), QPoint(70, 20));
    EXPECT_EQ(designed.top->geometry(), QRect(4, 8, 190, 50));
    EXPECT_EQ(designed.bottom->geometry(), QRect(4, 64, 190, 80));
    EXPECT_EQ(designed.form.width(), 200);

    const FittedForm wide(30);
    const int captionWidth = wide.caption->fontMetrics().horizontalAdvance("Com Port    :");
    EXPECT_EQ(wide.caption->pos(), QPoint(10, 20));
    EXPECT_GE(wide.caption->width(), captionWidth);
    EXPECT_GE(wide.value->x(), wide.caption->geometry().right()) << "moved along, not covered";
    // right() is the last column inside the caption, x + width - 1, so this limit allows a gap of
    // at most 4 pixels between the two labels.
    EXPECT_LE(wide.value->x(), wide.caption->geometry().right() + 5);
    EXPECT_GE(wide.top->width(), wide.value->geometry().right());
    // The lower box holds an empty memo and has no caption to widen it; it grows because its right
    // edge was designed level with the upper one's.
    EXPECT_EQ(wide.bottom->geometry().right(), wide.top->geometry().right()) << "still flush";
    EXPECT_GE(wide.form.width(), wide.top->geometry().right());
    EXPECT_GE(wide.top->width(), wide.top->fontMetrics().horizontalAdvance("Parameters"));
}

TEST(FitToText, MemoGrowsToShowItsWidestWordWhole) {
    FittedForm fitted(11);
    fitted.log->AddLine("a line of short words that wraps between them");
    EXPECT_EQ(fitted.log->width(), 170) << "wrapping between words needs no room";
    // 44 characters without a blank make one word, which can't be wrapped between words, so the
    // memo itself must widen.
    const std::string separator(44, '=');
    fitted.log->AddLine(separator);
    EXPECT_GE(fitted.log->width(),
              fitted.log->fontMetrics().horizontalAdvance(QString::fromStdString(separator)));
    // Each added line is a text block of its own, so the last block is the separator; a layout of
    // one line means it was not broken.
    EXPECT_EQ(fitted.log->document()->lastBlock().layout()->lineCount(), 1) << "not wrapped";
    EXPECT_GE(fitted.bottom->width(), fitted.log->geometry().right());
    // The growth travels outwards: the memo widens its box, the upper box follows to stay flush,
    // and the form makes room for both.
    EXPECT_EQ(fitted.top->geometry().right(), fitted.bottom->geometry().right());
    EXPECT_GE(fitted.form.width(), fitted.bottom->geometry().right());
}

TEST(TMemo, CapDropsTheOldestLinesFromWhatItShows) {
    for (const MemoCapCase& test : memoCapCases()) {
        SCOPED_TRACE(test.maxLines);
        vcl::TMemo memo;
        memo.SetCap(test.maxLines, test.maxChars);
        for (const std::string& line : test.added)
            memo.AddLine(line);
        // Lines() and the widget's document are checked separately, since a line dropped from one
        // could still stand in the other.
        EXPECT_EQ(memo.Lines(), test.kept);
        QStringList shown;
        for (const std::string& line : test.kept)
            shown << QString::fromStdString(line);
        EXPECT_EQ(memo.toPlainText(), shown.join('\n'));
    }
}

} // namespace
} // namespace zvu::test
