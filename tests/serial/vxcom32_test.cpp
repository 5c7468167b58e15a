// Covers: serial/VXCom32.cpp
// T_VXCom32 against a pseudo-terminal box: opening and its box, writes, both kinds of read,
// the time-out and its box, re-entry through message processing, and the port's lifetime.
#include "serial/VXCom32.h"
#include "tests/support/box_answerer.h"
#include "tests/support/forked_run.h"
#include "tests/support/pty_box.h"
#include "tests/support/temp_config.h"
#include "tests/support/wait_until.h"
#include "vcl/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace zvu::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The ampersands are Qt's shortcut marks and belong to the button text. The comparison is ordered,
// so Abort has to come first.
const std::vector<std::string> kAbortRetry{"&Abort", "&Retry"};

// Counting leaves the bytes in the port. Tests wait here before a read that takes only what has
// already arrived, since bytes sent by the box need a moment to get through.
bool waitForInCount(T_VXCom32& com, std::int32_t count) {
    return waitUntil([&] { return com.InCount() >= count; }, 3s, 1ms);
}

// Finds the timer by its object name among the component's children, so it gives null if that name
// changes.
QTimer* responseTimer(T_VXCom32& com) {
    return com.findChild<QTimer*>(QStringLiteral("ResponseTimer"));
}

// Marks the open file description, so a test can tell a reopened port from the old one.
void markDescriptor(int fd) {
    // O_APPEND is kept in the open file description, not in the descriptor number. A reopen may
    // get the same number back, but its new description comes without the flag.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND);
}

bool isMarked(int fd) {
    return (fcntl(fd, F_GETFL) & O_APPEND) != 0;
}

// Runs an action once the event loop of the running read gets there.
void later(int ms, std::function<void()> action) {
    // The actions capture locals of the test by reference. That holds because each read waits for
    // bytes that its own action sends, so the locals are still there when it runs.
    QTimer::singleShot(ms, qApp, std::move(action));
}

// Member order matters: the box puts its link into the config's ports directory, so config comes
// first. Destruction runs backwards, so the component goes before the box and the directory it
// used.
class VXCom32Test : public ::testing::Test {
protected:
    // Boxes are off by default, so a failure returns at once instead of waiting for an answer.
    // Tests about boxes switch them on themselves.
    VXCom32Test() {
        com.SetPort(2);
        com.SetShowErrors(false);
        com.OnTimeout = [this](QObject* sender) {
            ++timeouts;
            timeoutSender = sender;
        };
    }

    double elapsedMs(Clock::time_point start) const {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    TempConfig config;
    PtyBox box{config.portsDir(), 2};
    // Held by pointer so that a test can drop it and answer the boxes itself.
    std::unique_ptr<BoxAnswerer> answerer = std::make_unique<BoxAnswerer>();
    T_VXCom32 com;
    int timeouts = 0;
    QObject* timeoutSender = nullptr;
};

TEST(VXCom32StateTest, NewComponentIsClosedWithItsDefaults) {
    QObject owner;
    // Created with new because the owner deletes it; the owner is declared first and outlives
    // every check here.
    auto* com = new T_VXCom32(&owner);
    EXPECT_EQ(com->parent(), &owner);
    EXPECT_FALSE(com->Opened());
    EXPECT_EQ(com->PortHandle(), -1);
    EXPECT_EQ(com->Port(), 1);
    EXPECT_EQ(com->Baud(), 9600);
    EXPECT_EQ(com->ResponseTime(), 1000);
    EXPECT_TRUE(com->ShowErrors());
    EXPECT_EQ(com->EndOfResponse(), "");
    EXPECT_FALSE(com->TimedOut());
    EXPECT_FALSE(com->InUse());
    EXPECT_FALSE(com->OnTimeout);
    QTimer* timer = responseTimer(*com);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    // The timer starts out with the default ResponseTime, although no setter has run yet.
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_EQ(timer->parent(), com);
}

TEST(VXCom32StateTest, OwnerFreesTheComponent) {
    auto owner = std::make_unique<QObject>();
    auto* com = new T_VXCom32(owner.get());
    bool freed = false;
    // The flag is set from the destroyed signal, since the pointer can't be used once the owner is
    // gone.
    QObject::connect(com, &QObject::destroyed, [&] { freed = true; });
    owner.reset();
    EXPECT_TRUE(freed);
}

TEST_F(VXCom32Test, OpenedPortWritesExactlyTheBytesGiven) {
    ASSERT_TRUE(com.Open()) << com.LastErrorText();
    EXPECT_TRUE(com.Opened());
    EXPECT_GE(com.PortHandle(), 0);
    // The explicit length keeps the NUL and the byte after it; without it the string would end
    // after \x1a.
    const std::string bytes("AT\r\n\x1a\0\xff", 7);
    EXPECT_TRUE(com.SendString(bytes));
    // Sending nothing counts as success and adds no byte, which the exact comparison with the
    // received bytes confirms.
    EXPECT_TRUE(com.SendString(""));
    EXPECT_TRUE(com.SendString("Z"));
    ASSERT_TRUE(box.waitForTotal(bytes.size() + 1, 3s));
    EXPECT_EQ(box.received(), bytes + "Z");

    com.Close();
    EXPECT_FALSE(com.Opened());
    EXPECT_EQ(com.PortHandle(), -1);
    com.Close(); // closing a closed port does nothing
    EXPECT_FALSE(com.SendString("lost"));
}

// Boxes are on here, so the empty list at the end shows that a closed port stays silent and not
// merely that boxes were suppressed. Both kinds of read must clear the old text and return without
// starting a wait.
TEST_F(VXCom32Test, ClosedPortGivesNothingAndShowsNothing) {
    com.SetShowErrors(true);
    box.send("waiting");
    for (const std::string terminator : {"", "\r"}) {
        SCOPED_TRACE(terminator.size());
        com.SetEndOfResponse(terminator);
        std::string text = "old";
        com.ReadResponse(text);
        EXPECT_EQ(text, "");
        EXPECT_FALSE(com.InUse());
        EXPECT_FALSE(com.TimedOut());
    }
    EXPECT_EQ(com.InCount(), 0);
    EXPECT_FALSE(com.SendString("x"));
    EXPECT_TRUE(answerer->seen.empty());
}

TEST_F(VXCom32Test, OpenOnAnOpenPortOpensItAgain) {
    ASSERT_TRUE(com.Open());
    // The mark is lost only if the second Open really closes the device and opens it anew; keeping
    // the old descriptor would leave it set.
    markDescriptor(com.PortHandle());
    ASSERT_TRUE(com.Open());
    EXPECT_TRUE(com.Opened());
    EXPECT_FALSE(isMarked(com.PortHandle()));
}

TEST_F(VXCom32Test, SecondComponentCannotOpenAHeldPort) {
    ASSERT_TRUE(com.Open());
    T_VXCom32 other;
    other.SetPort(2);
    other.SetShowErrors(false);
    EXPECT_FALSE(other.Open());
    EXPECT_EQ(other.LastErrorText(), "Device or resource busy");
    // Closing gives up the hold on the device, so the same component that was refused can now open
    // it.
    com.Close();
    EXPECT_TRUE(other.Open());
}

// Root passes the terminal's exclusive flag, so an ordinary user, as the updater runs, is
// the one who meets it: the box keeps the line open throughout.
TEST_F(VXCom32Test, OrdinaryUserReopensThePortWhileTheBoxKeepsTheLineOpen) {
    const bool root = ::getuid() == 0;
    if (root) {
        // Root has to pass on the slave device and make every directory down to the port link
        // passable, or the child would fail on permissions before it meets the exclusive flag.
        handToUnprivileged(box.slavePath());
        for (const std::filesystem::path& dir :
             {config.root(), config.root() / "config", config.configDir(), config.portsDir()})
            std::filesystem::permissions(dir, std::filesystem::perms(0755));
    }
    const auto outcome = [](T_VXCom32& port, bool opened) {
        return opened ? std::string("opened") : port.LastErrorText();
    };
    // The change of user happens in a forked child, so the test process keeps its own rights.
    // Results come back as a map of texts, because expectations belong in the parent.
    const ForkedResult run = runForked(
        [&](Report& report) {
            if (root)
                becomeUnprivileged();
            report["open"] = outcome(com, com.Open());
            report["open again"] = outcome(com, com.Open());
            // A new rate on an open port closes and reopens it, so this is a third open by the
            // ordinary user while the box still holds the line.
            com.SetBaud(19200);
            report["new rate"] = outcome(com, com.Opened());
            T_VXCom32 other;
            other.SetPort(2);
            other.SetShowErrors(false);
            report["other while held"] = outcome(other, other.Open());
            com.Close();
            report["other after close"] = outcome(other, other.Open());
            other.Close();
            report["reopen"] = outcome(com, com.Open());
            report["send"] = com.SendString("ok") ? "sent" : com.LastErrorText();
        },
        30s);
    ASSERT_TRUE(run.ended);
    // Comparing the whole map also catches a child that stopped early, since its later entries
    // would be missing.
    EXPECT_EQ(run.report, (Report{{"open", "opened"},
                                  {"open again", "opened"},
                                  {"new rate", "opened"},
                                  {"other while held", "Device or resource busy"},
                                  {"other after close", "opened"},
                                  {"reopen", "opened"},
                                  {"send", "sent"}}));
    EXPECT_TRUE(box.waitForTotal(2, 3s));
    EXPECT_EQ(box.received(), "ok");
}

TEST_F(VXCom32Test, PortThatNamesNoDeviceFails) {
    // Neither number leads to a device path, yet the component reports the same text as for a
    // device that is missing.
    for (const int port : {0, -1}) {
        SCOPED_TRACE(port);
        com.SetPort(port);
        EXPECT_FALSE(com.Open());
        EXPECT_FALSE(com.Opened());
        EXPECT_EQ(com.LastErrorText(), "No such file or directory");
    }
    EXPECT_TRUE(answerer->seen.empty());
}

TEST_F(VXCom32Test, ReadOfWaitingBytesTakesThemAllAndCutsAtNul) {
    ASSERT_TRUE(com.Open());
    struct Case {
        std::string sent;
        std::string expected;
    };
    // The terminator is empty by default, so each read takes what is there without waiting. For
    // the second case five bytes are waiting, the text becomes "ab", and the count still drops to
    // 0.
    const Case cases[] = {
        {"hello\r", "hello\r"},
        {std::string("ab\0cd", 5), "ab"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        if (!c.sent.empty())
            box.send(c.sent);
        // For the empty case this waits for a count of 0 and returns at once.
        ASSERT_TRUE(waitForInCount(com, static_cast<std::int32_t>(c.sent.size())));
        EXPECT_EQ(com.InCount(), static_cast<std::int32_t>(c.sent.size()));
        std::string text = "old";
        com.ReadResponse(text);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(com.InCount(), 0) << "the bytes after the NUL are taken too";
        EXPECT_FALSE(responseTimer(com)->isActive());
    }
}

TEST_F(VXCom32Test, TerminatorSplitOverTwoPollsIsFoundWhenWhole) {
    ASSERT_TRUE(com.Open());
    com.SetEndOfResponse("\r\n>");
    // Long enough that a slow machine can't run into the time-out before the second part arrives.
    com.SetResponseTime(5000);
    box.send("abc\r");
    // The terminator is complete only across both parts: "\r" came with the first and "\n>"
    // follows 50 ms later. A search limited to the newest bytes would miss it.
    later(50, [this] { box.send("\n>"); });
    std::string text;
    com.ReadResponse(text);
    EXPECT_EQ(text, "abc\r\n>");
    EXPECT_FALSE(com.TimedOut());
    EXPECT_FALSE(com.InUse());
    EXPECT_EQ(timeouts, 0);
    EXPECT_FALSE(responseTimer(com)->isActive());
}

TEST_F(VXCom32Test, BytesBehindTheTerminatorStayAndLaterBytesWaitForTheNextRead) {
    ASSERT_TRUE(com.Open());
    com.SetEndOfResponse(">");
    box.send("ab>cd");
    // All five bytes must be there before the read, or "cd" could arrive after the terminator was
    // found and be left for the next read.
    ASSERT_TRUE(waitForInCount(com, 5));
    std::string text;
    com.ReadResponse(text);
    // The text is not cut at the terminator: what was taken together with it stays.
    EXPECT_EQ(text, "ab>cd");

    box.send("ef");
    ASSERT_TRUE(waitForInCount(com, 2));
    com.SetEndOfResponse("");
    // The text is replaced, not extended, and "cd" does not come back, as the first read already
    // took it.
    com.ReadResponse(text);
    EXPECT_EQ(text, "ef");
}

TEST_F(VXCom32Test, NulEndsWhatOneReadAddsAndLaterReadsAppend) {
    ASSERT_TRUE(com.Open());
    com.SetEndOfResponse(">");
    box.send(std::string("ab\0cd", 5));
    // Waiting for all five puts the NUL and "cd" into one poll: "ab" is added and "cd" is lost.
    // The later "ef>" is then appended, giving "abef>".
    ASSERT_TRUE(waitForInCount(com, 5));
    later(30, [this] { box.send("ef>"); });
    std::string text;
    com.ReadResponse(text);
    EXPECT_EQ(text, "abef>");
}

TEST_F(VXCom32Test, MissingTerminatorTimesOutOnceWithoutBoxes) {
    ASSERT_TRUE(com.Open());
    com.SetEndOfResponse("\r");
    com.SetResponseTime(100);
    bool inUseDuringTimeout = false;
    bool timedOutDuringTimeout = false;
    // Replaces the fixture's handler to record the state at the moment of the call, which can't be
    // seen after the read has returned.
    com.OnTimeout = [&](QObject* sender) {
        ++timeouts;
        timeoutSender = sender;
        inUseDuringTimeout = com.InUse();
        timedOutDuringTimeout = com.TimedOut();
    };
    box.send("partial");
    const auto start = Clock::now();
    std::string text;
    com.ReadResponse(text);
    // One millisecond of slack below the 100 ms set.
    EXPECT_GE(elapsedMs(start), 99.0);
    EXPECT_EQ(text, "partial");
    EXPECT_TRUE(com.TimedOut());
    EXPECT_FALSE(com.InUse());
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(timeoutSender, &com);
    EXPECT_TRUE(inUseDuringTimeout) << "OnTimeout runs inside the wait";
    EXPECT_TRUE(timedOutDuringTimeout);
    EXPECT_FALSE(responseTimer(com)->isActive());
    EXPECT_TRUE(answerer->seen.empty());

    // A read of what is waiting leaves the flag; a found terminator clears it.
    com.SetEndOfResponse("");
    // Nothing is waiting now, so this read returns at once and never reaches the code that would
    // clear the flag.
    com.ReadResponse(text);
    EXPECT_TRUE(com.TimedOut());
    com.SetEndOfResponse(">");
    box.send(">");
    // The terminator may still be on its way; this read waits for it and clears the flag on
    // finding it.
    com.ReadResponse(text);
    EXPECT_EQ(text, ">");
    EXPECT_FALSE(com.TimedOut());
    EXPECT_EQ(timeouts, 1);
}

TEST_F(VXCom32Test, SteadyDataWithoutTheTerminatorDoesNotExtendTheTimeout) {
    ASSERT_TRUE(com.Open());
    com.SetEndOfResponse("\r");
    com.SetResponseTime(100);
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        // The feeder stops by itself after 5 s. If arriving data restarted the count, the read
        // would last about that long and break the 500 ms limit below.
        const auto end = Clock::now() + 5s;
        while (!stop && Clock::now() < end) {
            box.send("x");
            // Ten times shorter than the ResponseTime, so new data keeps arriving well before the
            // count runs out.
            std::this_thread::sleep_for(10ms);
        }
    });
    const auto start = Clock::now();
    std::string text;
    com.ReadResponse(text);
    const double elapsed = elapsedMs(start);
    stop = true;
    // The thread uses the box and the stop flag, so it is joined before any check that could
    // follow.
    feeder.join();
    EXPECT_TRUE(com.TimedOut());
    EXPECT_EQ(timeouts, 1);
    EXPECT_LT(elapsed, 500.0);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_not_of('x'), std::string::npos);
}

TEST_F(VXCom32Test, ResponseTimeZeroWaitsWithoutTimeout) {
    ASSERT_TRUE(com.Open());
    com.SetEndOfResponse("\r");
    com.SetResponseTime(0);
    // Starts as true so that the check below fails if the action never looks at the timer.
    bool timerRanDuringWait = true;
    // With a ResponseTime of 0 the timer is never started; a zero interval that did run would end
    // the wait at once, long before these 150 ms.
    later(150, [&] {
        timerRanDuringWait = responseTimer(com)->isActive();
        box.send("late\r");
    });
    std::string text;
    com.ReadResponse(text);
    EXPECT_EQ(text, "late\r");
    EXPECT_FALSE(timerRanDuringWait);
    EXPECT_FALSE(com.TimedOut());
    EXPECT_EQ(timeouts, 0);
}

TEST_F(VXCom32Test, NewResponseTimeRestartsARunningCountAndTheSameValueDoesNot) {
    ASSERT_TRUE(com.Open());
    com.SetEndOfResponse("\r");
    com.SetResponseTime(2000);
    int sameRemaining = 0;
    int beforeSame = 0;
    int newRemaining = 0;
    // About 1900 ms are left when this runs. Setting 2000 again must not raise that, while 5000
    // starts a full new count. The closing "\r" ends the read, so neither count has to run out.
    later(100, [&] {
        QTimer* timer = responseTimer(com);
        beforeSame = timer->remainingTime();
        com.SetResponseTime(2000);
        sameRemaining = timer->remainingTime();
        com.SetResponseTime(5000);
        newRemaining = timer->remainingTime();
        box.send("\r");
    });
    std::string text;
    com.ReadResponse(text);
    EXPECT_EQ(text, "\r");
    // A restart would put this back to about 2000, above the value read just before.
    EXPECT_LE(sameRemaining, beforeSame);
    EXPECT_LT(beforeSame, 2000);
    EXPECT_GT(newRemaining, 4000);
    EXPECT_EQ(com.ResponseTime(), 5000);
    EXPECT_FALSE(responseTimer(com)->isActive());
}

TEST_F(VXCom32Test, ReadFromAHandlerDuringAWaitIsRefusedAndTheOuterReadGoesOn) {
    // The refusal box uses the application title as its caption, unlike the time-out box, which
    // says "Warning".
    vcl::setApplicationTitle("Zenivox Updater");
    ASSERT_TRUE(com.Open());
    com.SetEndOfResponse("\r");
    com.SetResponseTime(5000);
    for (const bool showErrors : {true, false}) {
        SCOPED_TRACE(showErrors);
        com.SetShowErrors(showErrors);
        answerer->seen.clear();
        std::string inner = "stale";
        bool innerSawInUse = false;
        later(30, [&] {
            // Runs inside the outer read's event loop. The inner call must return without waiting,
            // or the "done\r" that ends the outer read would not be sent.
            com.ReadResponse(inner);
            // Taken after the refusal: the inner call must not clear the mark that belongs to the
            // outer read.
            innerSawInUse = com.InUse();
            box.send("done\r");
        });
        std::string outer;
        com.ReadResponse(outer);
        EXPECT_EQ(outer, "done\r");
        // A refused read still empties its text, so the caller can't mistake "stale" for a
        // response.
        EXPECT_EQ(inner, "");
        EXPECT_TRUE(innerSawInUse);
        EXPECT_FALSE(com.InUse());
        EXPECT_FALSE(com.TimedOut());
        if (showErrors) {
            ASSERT_EQ(answerer->seen.size(), 1u);
            EXPECT_EQ(answerer->seen[0].caption, "Zenivox Updater");
            EXPECT_EQ(answerer->seen[0].text, "Port is in use -- operation aborted");
            EXPECT_EQ(answerer->seen[0].buttons, std::vector<std::string>{"OK"});
        } else {
            EXPECT_TRUE(answerer->seen.empty());
        }
    }
}

TEST_F(VXCom32Test, TimeoutBoxRetryWaitsAgainKeepingTheText) {
    ASSERT_TRUE(com.Open());
    com.SetShowErrors(true);
    com.SetEndOfResponse("\r");
    com.SetResponseTime(100);
    answerer->queue(QStringLiteral("&Retry"), 2);
    // The box is already in the list when this runs, so the size is 1 at the first box and 2 at
    // the second. The first answer brings "cd", the second the terminator.
    answerer->beforeAnswer = [this] { box.send(answerer->seen.size() == 1 ? "cd" : "\r"); };
    box.send("ab");
    const auto start = Clock::now();
    std::string text;
    com.ReadResponse(text);
    EXPECT_GE(elapsedMs(start), 199.0) << "a full ResponseTime after each Retry";
    // "ab" came before the first time-out, "cd" and "\r" during the boxes; Retry goes on with the
    // text collected so far.
    EXPECT_EQ(text, "abcd\r");
    EXPECT_FALSE(com.TimedOut());
    // OnTimeout runs for each time-out, also for those answered with Retry.
    EXPECT_EQ(timeouts, 2);
    ASSERT_EQ(answerer->seen.size(), 2u);
    for (const auto& seen : answerer->seen) {
        EXPECT_EQ(seen.caption, "Warning");
        EXPECT_EQ(seen.text, "Timeout waiting for response.");
        EXPECT_EQ(seen.buttons, kAbortRetry);
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
    }
}

TEST_F(VXCom32Test, TimeoutBoxAbortEndsTheRead) {
    ASSERT_TRUE(com.Open());
    com.SetShowErrors(true);
    com.SetEndOfResponse("\r");
    com.SetResponseTime(100);
    answerer->queue(QStringLiteral("&Abort"));
    box.send("ab");
    std::string text;
    com.ReadResponse(text);
    // Abort keeps what had arrived, so the caller gets a partial response and has to look at
    // TimedOut.
    EXPECT_EQ(text, "ab");
    EXPECT_TRUE(com.TimedOut());
    EXPECT_FALSE(com.InUse());
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(answerer->seen.size(), 1u);
}

// The link exists but its target doesn't, so the port number resolves to a path and the failure
// comes from the open itself.
class VXCom32OpenFailureTest : public VXCom32Test {
protected:
    VXCom32OpenFailureTest() {
        // An unplugged adapter: the mapping is there, the device is not.
        std::filesystem::create_symlink(config.root() / "unplugged", config.portsDir() / "COM7");
        com.SetPort(7);
        com.SetShowErrors(true);
    }
};

TEST_F(VXCom32OpenFailureTest, AbortGivesUpAtOnce) {
    answerer->queue(QStringLiteral("&Abort"));
    EXPECT_FALSE(com.Open());
    EXPECT_FALSE(com.Opened());
    EXPECT_EQ(com.LastErrorText(), "No such file or directory");
    ASSERT_EQ(answerer->seen.size(), 1u);
    EXPECT_EQ(answerer->seen[0].caption, "Warning");
    EXPECT_EQ(answerer->seen[0].text, "Error opening COM7: No such file or directory");
    EXPECT_EQ(answerer->seen[0].buttons, kAbortRetry);
    EXPECT_EQ(answerer->seen[0].icon, QMessageBox::Warning);
}

TEST_F(VXCom32OpenFailureTest, RetryTriesAgainWithTheCurrentPort) {
    std::unique_ptr<PtyBox> box8;
    answerer->queue(QStringLiteral("&Retry"), 2);
    // Three attempts in all: COM7 fails, the first answer switches to port 8, COM8 fails, and the
    // second answer creates its box just before the last attempt. Open must therefore look up the
    // port anew each time.
    answerer->beforeAnswer = [&] {
        if (answerer->seen.size() == 1)
            com.SetPort(8); // a closed port only stores the number
        else
            box8 = std::make_unique<PtyBox>(config.portsDir(), 8);
    };
    EXPECT_TRUE(com.Open());
    ASSERT_EQ(answerer->seen.size(), 2u);
    EXPECT_EQ(answerer->seen[0].text, "Error opening COM7: No such file or directory");
    EXPECT_EQ(answerer->seen[1].text, "Error opening COM8: No such file or directory");
    // The bytes reach box 8, which shows that the last attempt opened the new port and not only
    // reported success.
    ASSERT_TRUE(com.SendString("on 8"));
    EXPECT_TRUE(box8->waitForTotal(4, 3s));
}

TEST_F(VXCom32OpenFailureTest, ClosingTheBoxCountsAsRetry) {
    // Otherwise the answerer would press a button before this test could close the box.
    answerer.reset(); // this test answers by itself
    int boxes = 0;
    QTimer closer;
    closer.setInterval(5);
    // Open blocks in the box's own event loop, and this timer keeps firing there. The first box is
    // closed without a button; the second is aborted so that the retries end.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (shown == nullptr || !shown->isVisible())
            return;
        if (++boxes == 1) {
            shown->close();
            return;
        }
        for (QAbstractButton* button : shown->buttons())
            if (button->text() == QStringLiteral("&Abort"))
                button->click();
    });
    closer.start();
    EXPECT_FALSE(com.Open());
    // A count of 1 would mean that closing the box had ended the attempts as Abort does.
    EXPECT_EQ(boxes, 2);
}

TEST_F(VXCom32OpenFailureTest, WithoutShowErrorsOneSilentAttempt) {
    com.SetShowErrors(false);
    EXPECT_FALSE(com.Open());
    EXPECT_TRUE(answerer->seen.empty());
    EXPECT_EQ(com.LastErrorText(), "No such file or directory");
}

TEST_F(VXCom32Test, PortAndBaudChangesReopenOnlyAnOpenPort) {
    PtyBox box3(config.portsDir(), 3);

    // Closed: only stored.
    com.SetPort(3);
    com.SetBaud(19200);
    EXPECT_FALSE(com.Opened());
    EXPECT_EQ(com.Port(), 3);
    EXPECT_EQ(com.Baud(), 19200);
    com.SetPort(2);
    com.SetBaud(9600);

    // Opened first: once the port is open, only root could open the line.
    const int slave = ::open(box.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    ASSERT_TRUE(com.Open());
    markDescriptor(com.PortHandle());
    // The equal number alone proves little, since a reopen could get it back; the mark tells the
    // two cases apart.
    const int handle = com.PortHandle();
    com.SetPort(2);
    com.SetBaud(9600);
    EXPECT_EQ(com.PortHandle(), handle);
    EXPECT_TRUE(isMarked(com.PortHandle())) << "the same value does nothing";

    com.SetBaud(19200);
    ASSERT_TRUE(com.Opened());
    EXPECT_FALSE(isMarked(com.PortHandle())) << "a new rate reopens the device";
    termios line{};
    // The separate descriptor reads the settings of the line the component shares, so the rate
    // comes from the terminal and not from the component's own record.
    EXPECT_EQ(tcgetattr(slave, &line), 0);
    ::close(slave);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));

    com.SetPort(3);
    ASSERT_TRUE(com.Opened());
    ASSERT_TRUE(com.SendString("to 3"));
    EXPECT_TRUE(box3.waitForTotal(4, 3s));
    // Nothing reached the first box, so the component had left port 2 before it wrote.
    EXPECT_EQ(box.received(), "");

    com.SetPort(9); // nothing there: the reopen fails and leaves the port closed
    EXPECT_FALSE(com.Opened());
    // The new number is kept although the open failed, so a later Open would try port 9 again.
    EXPECT_EQ(com.Port(), 9);
}

TEST_F(VXCom32Test, DestructorFreesTheTimerThenClosesThePort) {
    auto* doomed = new T_VXCom32;
    doomed->SetPort(2);
    ASSERT_TRUE(doomed->Open());
    bool openWhenTimerWent = false;
    // QObject would delete the child only in its own destructor, after the component's members are
    // gone. Asking Opened() here works because the component's destructor frees the timer first,
    // while the port is still open.
    QObject::connect(responseTimer(*doomed), &QObject::destroyed,
                     [&] { openWhenTimerWent = doomed->Opened(); });
    delete doomed;
    EXPECT_TRUE(openWhenTimerWent);
    // The fixture's component uses the same port 2, so this open succeeds only once the deleted
    // one has let go of it.
    EXPECT_TRUE(com.Open()) << "the lock went with the component: " << com.LastErrorText();
}

TEST_F(VXCom32Test, VanishedFarEndFailsWritesAndCountsNothing) {
    ASSERT_TRUE(com.Open());
    box.closeMaster();
    EXPECT_FALSE(com.SendString("hello"));
    EXPECT_EQ(com.LastErrorText(), "Input/output error");
    // A failed query counts as no bytes waiting, so polling goes on and the read below ends
    // through its time-out instead of an error.
    EXPECT_EQ(com.InCount(), 0);
    com.SetEndOfResponse("\r");
    com.SetResponseTime(100);
    const auto start = Clock::now();
    std::string text;
    com.ReadResponse(text);
    // Generous against the 100 ms set; the point is that the wait ends at all when the far end is
    // gone.
    EXPECT_LT(elapsedMs(start), 5000.0);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(com.TimedOut());
}

} // namespace
} // namespace zvu::test
