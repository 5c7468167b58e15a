// Covers: vcl/win32/message_box.cpp, vcl/error_box.cpp, vcl/application_title.cpp
// The boxes on Win32, shown from the test's thread and read and answered from a second
// one, through the same window messages a person's clicks turn into.
#include "tests/support/win32/box_finder.h"
#include "vcl/application.h"
#include "vcl/message_box.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <future>
#include <stdexcept>
#include <thread>

namespace zvu::vcl {
namespace {

using test::SeenBox;

// What the box showed and what the test then did to it.
struct Answer {
    // Empty when the wait ended without a box; each test asserts on it before reading what the box
    // showed.
    std::optional<SeenBox> seen;
    // Taken before act runs, because an answered box is gone and has no rectangle left to read.
    RECT rect{};
    // What act returned, so its meaning is the test's own: a button was pressed, the box stayed
    // open, or the form was disabled. It stays false when no box came.
    bool done = false;
};

// Answers the next box of this thread with act(box) from another thread.
template <class Act> std::future<Answer> answerNextBox(Act act) {
    // Read here, on the thread that will show the box; inside the lambda it would name the worker
    // thread instead.
    const DWORD threadId = ::GetCurrentThreadId();
    // std::launch::async is needed: a deferred task would start only at get(), which the tests
    // reach after showBox has returned, and showBox waits for this very answer.
    return std::async(std::launch::async, [threadId, act] {
        Answer answer;
        answer.seen = test::waitForBoxOfThread(threadId);
        if (answer.seen) {
            ::GetWindowRect(answer.seen->window, &answer.rect);
            answer.done = act(*answer.seen);
        }
        return answer;
    });
}

// The two-button request that several tests share; each changes only the field it is about.
BoxRequest portWarning() {
    BoxRequest request;
    request.caption = "Warning";
    request.text = "Error opening COM2: ";
    request.icon = BoxIcon::Warning;
    request.buttons = {BoxButton::Abort, BoxButton::Retry};
    request.defaultButton = BoxButton::Retry;
    request.closeCountsAs = BoxButton::Retry;
    return request;
}

void expectCentredOnTheScreen(const RECT& box) {
    MONITORINFO monitor{};
    // GetMonitorInfo fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoA(::MonitorFromRect(&box, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    // Two pixels of slack for halving whole numbers: a box 101 wide at 461 to 562 has its middle
    // at 511, while an area from 0 to 1024 has it at 512.
    EXPECT_NEAR((box.left + box.right) / 2, (area.left + area.right) / 2, 2);
    EXPECT_NEAR((box.top + box.bottom) / 2, (area.top + area.bottom) / 2, 2);
}

TEST(WinBoxes, AnOkBoxShowsCaptionTextAndOneOk) {
    BoxRequest request;
    request.caption = "Zenivox Updater";
    request.text = "Port is in use -- operation aborted";
    request.closeCountsAs = BoxButton::Ok;
    // Started before showBox, which blocks this thread until the other one has pressed the button.
    auto answer = answerNextBox([](const SeenBox& box) { return test::pressButton(box, "OK"); });
    const auto result = showBox(request);
    const Answer seen = answer.get();
    ASSERT_TRUE(seen.seen) << "no box appeared";
    EXPECT_TRUE(seen.done);
    EXPECT_EQ(result, BoxButton::Ok);
    EXPECT_EQ(seen.seen->caption, "Zenivox Updater");
    EXPECT_EQ(seen.seen->text, "Port is in use -- operation aborted");
    EXPECT_EQ(seen.seen->buttons, std::vector<std::string>{"OK"});
    expectCentredOnTheScreen(seen.rect);
}

TEST(WinBoxes, AbortRetryHasNoIgnoreRetryIsDefaultAndTimersRunMeanwhile) {
    // A thread timer, as the programs' own timers are dispatched by the box's loop too.
    static int ticks = 0;
    // The timer callback must be a plain function pointer, so its lambda cannot capture and the
    // counter is static; the reset keeps a repeated run from starting with old ticks.
    ticks = 0;
    // With no window the system chooses the timer's id, so the returned value is the one to kill.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    auto answer = answerNextBox([](const SeenBox& box) {
        // The box is held open from the worker thread, leaving its loop free: 300 ms at 20 ms
        // makes room for about 15 ticks, well above the 3 the test asks to exceed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return test::pressButton(box, "&Abort");
    });
    const auto result = showBox(portWarning());
    ::KillTimer(nullptr, timer);
    const Answer seen = answer.get();
    ASSERT_TRUE(seen.seen) << "no box appeared";
    EXPECT_TRUE(seen.done);
    EXPECT_EQ(result, BoxButton::Abort);
    EXPECT_EQ(seen.seen->caption, "Warning");
    EXPECT_EQ(seen.seen->text, "Error opening COM2: ");
    EXPECT_EQ(seen.seen->buttons, (std::vector<std::string>{"&Abort", "&Retry"}));
    EXPECT_EQ(seen.seen->defaultButton, "&Retry");
    EXPECT_GT(ticks, 3) << "the box's loop did not dispatch the timer";
    expectCentredOnTheScreen(seen.rect);
}

TEST(WinBoxes, ClosingCountsAsTheButtonTheRequestNames) {
    for (const BoxButton closeCountsAs : {BoxButton::Abort, BoxButton::Retry}) {
        SCOPED_TRACE(static_cast<int>(closeCountsAs));
        BoxRequest request = portWarning();
        // Retry is also the default button, so only the Abort round tells the close answer apart
        // from the default.
        request.closeCountsAs = closeCountsAs;
        auto answer = answerNextBox([](const SeenBox& box) {
            test::closeBox(box);
            return true;
        });
        const auto result = showBox(request);
        ASSERT_TRUE(answer.get().seen) << "no box appeared";
        EXPECT_EQ(result, closeCountsAs);
    }
}

TEST(WinBoxes, WithoutACloseAnswerTheBoxCannotBeClosed) {
    BoxRequest request = portWarning();
    request.closeCountsAs = std::nullopt;
    auto answer = answerNextBox([](const SeenBox& box) {
        test::closeBox(box);
        ::Sleep(300);
        const bool stillOpen = ::IsWindowVisible(box.window) != FALSE;
        // Still needed after the refused close, since otherwise showBox would not return and the
        // test would hang.
        test::pressButton(box, "&Retry");
        return stillOpen;
    });
    const auto result = showBox(request);
    const Answer seen = answer.get();
    ASSERT_TRUE(seen.seen) << "no box appeared";
    EXPECT_TRUE(seen.done) << "closing ended the box";
    EXPECT_EQ(result, BoxButton::Retry);
}

TEST(WinBoxes, TheProgramsOtherWindowsTakeNoInputWhileABoxIsUp) {
    // STATIC is a class Windows registers itself, so a plain top-level window of this thread needs
    // no window procedure here.
    const HWND form = ::CreateWindowExA(0, "STATIC", "Form1", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                        10, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(form, nullptr);
    auto answer = answerNextBox([form](const SeenBox& box) {
        // Looked at before the button is pressed, because the form is expected to be enabled again
        // once the box has ended.
        const bool disabled = ::IsWindowEnabled(form) == FALSE;
        test::pressButton(box, "&Retry");
        return disabled;
    });
    showBox(portWarning());
    const Answer seen = answer.get();
    ASSERT_TRUE(seen.seen) << "no box appeared";
    EXPECT_TRUE(seen.done) << "the form stayed enabled under the box";
    EXPECT_TRUE(::IsWindowEnabled(form)) << "the form was left disabled";
    ::DestroyWindow(form);
}

TEST(WinBoxes, TextsInTheAnsiCodePageArriveUnchanged) {
    // "Müller" in the Latin-1 code pages; any other ANSI code page maps it back the same way.
    BoxRequest request = portWarning();
    request.caption = "Warnung";
    // The hex escape ends at the first l, which is no hex digit, so \xFC is a single byte.
    request.text = "Error opening COM2: M\xFCller";
    auto answer =
        answerNextBox([](const SeenBox& box) { return test::pressButton(box, "&Retry"); });
    const auto result = showBox(request);
    const Answer seen = answer.get();
    ASSERT_TRUE(seen.seen) << "no box appeared";
    EXPECT_EQ(result, BoxButton::Retry);
    EXPECT_EQ(seen.seen->caption, "Warnung");
    EXPECT_EQ(seen.seen->text, request.text);
}

TEST(WinStandardErrorBox, ShowsTheEscapedFailureUnderTheTitleWithAStopIcon) {
    // The title is state of the whole process and outlives this test.
    setApplicationTitle("Zenivox Updater");
    auto answer = answerNextBox([](const SeenBox& box) { return test::pressButton(box, "OK"); });
    bool afterFailure = false;
    // runGuarded returns only after the box is answered, and the exception does not reach the
    // test.
    runGuarded([&] {
        throw std::runtime_error("File not found");
        afterFailure = true;
    });
    const Answer seen = answer.get();
    ASSERT_TRUE(seen.seen) << "no box appeared";
    EXPECT_TRUE(seen.done);
    EXPECT_FALSE(afterFailure);
    EXPECT_EQ(seen.seen->caption, "Zenivox Updater");
    // The box's text ends in a full stop that the exception's message lacks.
    EXPECT_EQ(seen.seen->text, "File not found.");
    EXPECT_EQ(seen.seen->buttons, std::vector<std::string>{"OK"});
    // Icons loaded with a null instance are shared by the system, so the same stop icon gives the
    // same handle and can be compared directly.
    EXPECT_EQ(seen.seen->icon, ::LoadIconA(nullptr, IDI_HAND));
    EXPECT_FALSE(requestedExitCode().has_value()) << "a desktop run goes on after the box";
}

TEST(WinApplicationTitle, IsMadeFromTheProgramFileUntilSet) {
    // Set by the test before: only a fresh program shows the default, so ask the rule.
    EXPECT_EQ(defaultApplicationTitle("C:\\ZVU\\ZVUCONF.EXE"), "Zvuconf");
    EXPECT_EQ(defaultApplicationTitle("C:/zvu/bin/zvupdate.exe"), "Zvupdate");
    setApplicationTitle("Zenivox Updater");
    EXPECT_EQ(applicationTitle(), "Zenivox Updater");
}

} // namespace
} // namespace zvu::vcl
