// Covers: vcl/qt/TTimer.cpp, vcl/qt/TForm.cpp, vcl/qt/TMemo.cpp
// The control layer's rules that the forms rely on without showing them: how a timer starts
// and restarts, that only the main form's closing ends the program, and which lines a
// memo's cap drops from what it shows.
#include "TForm.h"
#include "TMemo.h"
#include "TTimer.h"
#include "application.h"
#include "memo_cap_cases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

using vcl::TCloseAction;
using vcl::TForm;
using vcl::TTimer;

int ticksWithin(TTimer& timer, int ms) {
    int ticks = 0;
    timer.OnTimer = [&](vcl::TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    };
    QTest::qWait(ms);
    return ticks;
}

TEST(TTimer, RunsOnlyWhileEnabledWithAnIntervalAboveZero) {
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_TRUE(timer.isActive()) << "a new timer runs";

    timer.SetInterval(20);
    EXPECT_GE(ticksWithin(timer, 150), 3);

    timer.SetInterval(0);
    EXPECT_EQ(ticksWithin(timer, 100), 0) << "0 means no timer, not every turn of the loop";

    timer.SetInterval(20);
    timer.SetEnabled(false);
    EXPECT_EQ(ticksWithin(timer, 100), 0);
    EXPECT_FALSE(timer.isActive());
}

TEST(TTimer, NewIntervalRestartsTheCountAndEnablingAgainKeepsIt) {
    TTimer timer;
    timer.SetInterval(2000);
    QTest::qWait(200);
    const int before = timer.remainingTime();
    timer.SetEnabled(true);
    EXPECT_LE(timer.remainingTime(), before) << "enabling a running timer keeps its count";
    timer.SetInterval(2000);
    EXPECT_LE(timer.remainingTime(), before) << "the interval it has changes nothing";
    timer.SetInterval(5000);
    EXPECT_GT(timer.remainingTime(), 4000);
}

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
    MainFormTest() { platform::takeExitRequest(); }
    ~MainFormTest() override { platform::takeExitRequest(); }
};

TEST_F(MainFormTest, OnlyClosingTheFirstFormEndsTheProgram) {
    {
        TForm main;
        TForm other;
        EXPECT_EQ(TForm::MainForm(), &main);
        other.Show();
        other.Close();
        EXPECT_FALSE(other.Visible());
        EXPECT_FALSE(platform::takeExitRequest()) << "a second window closes alone";

        main.Show();
        main.Close();
        EXPECT_FALSE(main.Visible());
        EXPECT_EQ(platform::takeExitRequest(), 0);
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
        action = TCloseAction::caNone;
    };
    main.Show();
    main.Close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(platform::takeExitRequest());
}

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
        form.SetBorderStyle(c.style); // in any order
        EXPECT_EQ(form.size(), c.client);
        EXPECT_EQ(form.minimumSize() == form.maximumSize(), c.fixed);
    }
}

TEST(TMemo, CapDropsTheOldestLinesFromWhatItShows) {
    for (const MemoCapCase& test : memoCapCases()) {
        SCOPED_TRACE(test.maxLines);
        vcl::TMemo memo;
        memo.SetCap(test.maxLines, test.maxChars);
        for (const std::string& line : test.added)
            memo.AddLine(line);
        EXPECT_EQ(memo.Lines(), test.kept);
        QStringList shown;
        for (const std::string& line : test.kept)
            shown << QString::fromStdString(line);
        EXPECT_EQ(memo.toPlainText(), shown.join('\n'));
    }
}

} // namespace
} // namespace zvu::test
