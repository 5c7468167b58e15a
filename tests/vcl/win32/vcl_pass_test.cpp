// Covers: vcl/win32/PassEvents.cpp, vcl/win32/TTimer.cpp
// The timer and the pass's event handling on Win32: a timer never fires early, and during a
// pass the windows paint while input, timers and closing wait until it is over.
#include "TEdit.h"
#include "TForm.h"
#include "TTimer.h"
#include "vcl/PassEvents.h"
#include "vcl/application.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

using vcl::PassEvents;
using vcl::TForm;
using vcl::TTimer;

std::int64_t nowNs() {
    LARGE_INTEGER count{};
    LARGE_INTEGER frequency{};
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<std::int64_t>(static_cast<double>(count.QuadPart) * 1e9 /
                                     static_cast<double>(frequency.QuadPart));
}

// The message loop for ms milliseconds, as the program's own loop runs it.
void runLoopFor(int ms) {
    const std::int64_t end = nowNs() + std::int64_t{ms} * 1'000'000;
    for (std::int64_t left = end - nowNs(); left > 0; left = end - nowNs()) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left / 1'000'000 + 1),
                                      QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        vcl::processMessages();
    }
}

class PassTest : public ::testing::Test {
protected:
    ~PassTest() override { vcl::takeExitRequest(); }
};

TEST_F(PassTest, TimerNeverFiresEarlyAndRunsOnlyWithAnIntervalAboveZero) {
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    std::vector<std::int64_t> fired;
    timer.OnTimer = [&](vcl::TObject* sender) {
        EXPECT_EQ(sender, &timer);
        fired.push_back(nowNs());
    };
    const std::int64_t start = nowNs();
    timer.SetInterval(30);
    runLoopFor(400);
    ASSERT_GE(fired.size(), 5u);
    // Each on its time or after it: the n-th at n intervals from the start, at the earliest.
    for (std::size_t n = 1; n <= fired.size(); ++n)
        EXPECT_GE(fired[n - 1] - start, std::int64_t(n) * 30'000'000) << "firing " << n;

    timer.SetInterval(0);
    fired.clear();
    runLoopFor(100);
    EXPECT_TRUE(fired.empty()) << "0 means no timer";
    timer.SetInterval(20);
    timer.SetEnabled(false);
    runLoopFor(100);
    EXPECT_TRUE(fired.empty());
}

TEST_F(PassTest, PassPaintsButInputTimersAndClosingWaitUntilItIsOver) {
    TForm form;
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto* edit = new vcl::TEdit(&form);
    edit->SetBounds(8, 8, 100, 23);
    edit->SetText("kept");
    std::string textAtClose;
    int closes = 0;
    form.OnClose = [&](vcl::TObject*, vcl::TCloseAction&) {
        ++closes;
        textAtClose = edit->Text();
    };
    form.Show();
    runLoopFor(50);
    TTimer timer;
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](vcl::TObject*) { ++ticks; };

    {
        PassEvents pass;
        bool deferred = false;
        pass.defer([&] { deferred = true; });
        // The caret before the text: a delete key acted on takes its first letter.
        ::SendMessageA(edit->Handle(), EM_SETSEL, 0, 0);
        ::PostMessageA(edit->Handle(), WM_KEYDOWN, VK_DELETE, 1);
        ::PostMessageA(edit->Handle(), WM_CHAR, 'x', 1);
        ::PostMessageA(form.Handle(), WM_CLOSE, 0, 0);
        ::InvalidateRect(form.Handle(), nullptr, TRUE);
        pass.handleFor(100'000'000);
        EXPECT_TRUE(deferred) << "deferred work is done when the pass next handles events";
        EXPECT_EQ(edit->Text(), "kept");
        EXPECT_EQ(ticks, 0);
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(closes, 0);
        RECT unpainted{};
        EXPECT_FALSE(::GetUpdateRect(form.Handle(), &unpainted, FALSE)) << "it was painted";
    }
    EXPECT_EQ(edit->Text(), "kept") << "delivered from the message loop, not on the way out";
    runLoopFor(100);
    EXPECT_GT(ticks, 0) << "timers go on after the pass";
    EXPECT_EQ(edit->Text(), "xept") << "the input was kept for when the pass is over";
    EXPECT_EQ(closes, 1) << "the held close is carried out once the pass has ended";
    EXPECT_EQ(textAtClose, "xept") << "after the input that came before it";
    EXPECT_FALSE(form.Visible());
}

} // namespace
} // namespace zvu::test
