// Covers: vcl/exit_request.cpp, vcl/win32/application.cpp
// The quit and exit requests around the Win32 message loop: kept when made before it runs,
// the first code wins, and a quit message only while the program's own loop runs.
#include "tests/support/win32/box_finder.h"
#include "vcl/application.h"
#include "vcl/message_box.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <future>
#include <map>
#include <utility>

namespace zvu::vcl {
namespace {

// Runs action once from the thread's message loop (whichever loop dispatches first).
class SoonInTheLoop {
public:
    SoonInTheLoop(UINT delayMs, std::function<void()> action)
        : m_timer(::SetTimer(nullptr, 0, delayMs, &SoonInTheLoop::fire)) {
        actions()[m_timer] = std::move(action);
    }
    ~SoonInTheLoop() {
        ::KillTimer(nullptr, m_timer);
        actions().erase(m_timer);
    }
    SoonInTheLoop(const SoonInTheLoop&) = delete;
    SoonInTheLoop& operator=(const SoonInTheLoop&) = delete;

private:
    static std::map<UINT_PTR, std::function<void()>>& actions() {
        static std::map<UINT_PTR, std::function<void()>> all;
        return all;
    }
    static void CALLBACK fire(HWND, UINT, UINT_PTR timer, DWORD) {
        ::KillTimer(nullptr, timer);
        if (auto it = actions().find(timer); it != actions().end() && it->second)
            std::exchange(it->second, nullptr)();
    }
    UINT_PTR m_timer;
};

// A loop the request did not end would run until this ends it with -1.
class LoopGuard {
public:
    LoopGuard()
        : m_guard(5000, [this] {
              fired = true;
              ::PostQuitMessage(-1);
          }) {}
    bool fired = false;

private:
    SoonInTheLoop m_guard;
};

TEST(WinExitRequests, MadeInsideABoxBeforeTheLoopLeaveTheBoxOpenAndEndTheLoopAtOnce) {
    takeExitRequest();
    const DWORD threadId = ::GetCurrentThreadId();
    bool requested = false;
    // The pass: a timer that fires in the start-up box's own loop.
    const SoonInTheLoop pass(50, [&] {
        requestExit(2);
        requested = true;
    });
    auto answer = std::async(std::launch::async, [threadId, &requested] {
        auto box = test::waitForBoxOfThread(threadId);
        if (!box)
            return false;
        for (int i = 0; i < 100 && !requested; ++i)
            ::Sleep(20);
        ::Sleep(200);
        // The request must not have ended the box's loop: someone has to answer it.
        const bool stillOpen = ::IsWindowVisible(box->window) != FALSE;
        test::pressButton(*box, "OK");
        return stillOpen;
    });
    BoxRequest box;
    box.caption = "Zenivox Updater";
    box.text = "'COM2' is not a valid integer value.";
    box.closeCountsAs = BoxButton::Ok;
    EXPECT_EQ(showBox(box), BoxButton::Ok);
    EXPECT_TRUE(requested);
    EXPECT_TRUE(answer.get()) << "the box was gone before it was answered";

    const LoopGuard guard;
    EXPECT_EQ(runMessageLoop(), 2);
    EXPECT_FALSE(guard.fired);
    EXPECT_FALSE(requestedExitCode().has_value()) << "the request was not used up";
}

TEST(WinExitRequests, InTheLoopTheFirstCodeCountsAndProcessingMessagesKeepsTheRequest) {
    takeExitRequest();
    const SoonInTheLoop handler(0, [] {
        requestExit(3);
        requestQuit();
        requestExit(1);
        // A handler that lets pending messages through must not swallow the request.
        processMessages();
    });
    {
        const LoopGuard guard;
        EXPECT_EQ(runMessageLoop(), 3);
        EXPECT_FALSE(guard.fired);
    }

    requestQuit();
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_FALSE(requestedExitCode().has_value());
}

TEST(WinExitRequests, ProcessMessagesHandlesWhatIsPendingAndReturns) {
    int handled = 0;
    const SoonInTheLoop pending(0, [&] { ++handled; });
    ::Sleep(50);
    processMessages();
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(requestedExitCode().has_value());
}

} // namespace
} // namespace zvu::vcl
