// Covers: vcl/qt/PassEvents.cpp, vcl/PassEvents.cpp, updater/Unit1.cpp, vcl/qt/TMemo.cpp,
// vcl/qt/memo_tail.cpp
// What a person sees and does while a pass drives the box: the windows are painted as lines
// arrive, but no input, close request or timer of the program acts before the pass is over.
#include "tests/updater/updater_fixture.h"

#include "tests/support/pty_box.h"
#include "vcl/qt/text_codec.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <chrono>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;
using zvu::vcl::TMemo;

constexpr int kBoxPort = 4;

// What the platform shows of a widget: its part of the window's backing store, which only
// painting changes. (QWidget::grab() would render the widget afresh.)
QImage onScreen(QWidget& widget) {
    QWidget* window = widget.window();
    const QPoint at = widget.mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage rendered(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The last line lies inside the memo's view, so it is the one a person reads.
bool lastLineInView(TMemo& memo) {
    const QTextBlock last = memo.document()->lastBlock();
    QTextCursor cursor(last);
    return memo.viewport()->rect().contains(memo.cursorRect(cursor).center());
}

// A drag across the widget, from its top left to its bottom right, as the window system
// hands it to the widget's window.
void postDragAcross(QWidget& target) {
    QWindow* window = target.window()->windowHandle();
    const QPointF from = target.mapTo(target.window(), QPoint(2, 4));
    const QPointF to =
        target.mapTo(target.window(), QPoint(target.width() - 2, target.height() - 4));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, from,
                                                        window->mapToGlobal(from), Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window,
                                new QMouseEvent(QEvent::MouseMove, to, window->mapToGlobal(to),
                                                Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, to,
                                                        window->mapToGlobal(to), Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

TEST(ScreenGrab, ShowsWhatWasPaintedNotWhatTheWidgetHolds) {
    TMemo memo;
    memo.resize(200, 100);
    memo.show();
    QCoreApplication::processEvents();
    const QImage before = onScreen(memo);
    EXPECT_EQ(before, rendered(memo));

    memo.AddLine("a line that changes the picture");
    EXPECT_EQ(onScreen(memo), before) << "not painted yet";
    EXPECT_NE(rendered(memo), before);

    QCoreApplication::processEvents();
    EXPECT_EQ(onScreen(memo), rendered(memo));
}

// Lines added to a memo on screen are painted where they belong, whatever they are and
// whatever the memo drops, has selected or shows of its text cursor meanwhile.
TEST(MemoOnScreen, ShowsWhatItHoldsAfterEveryAddedLine) {
    const std::string wrapping(60, 'w');
    const std::vector<std::string> added = {"short", "", wrapping, "two\r\nlines", "last"};
    struct Case {
        const char* name;
        int maxLines;
        bool selected;
        bool readOnly;
    };
    const Case cases[] = {{"Growing", 0, false, true},
                          {"DroppingShownLines", 4, false, true},
                          {"WithASelection", 0, true, true},
                          {"WithATextCursor", 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemo memo;
        memo.resize(200, 100);
        memo.SetCap(c.maxLines, 0);
        memo.SetReadOnly(c.readOnly);
        memo.AddLine("first");
        memo.show();
        QCoreApplication::processEvents();
        if (c.selected)
            memo.selectAll();
        for (int round = 0; round < 3; ++round) {
            for (const std::string& line : added) {
                SCOPED_TRACE(line);
                memo.AddLine(line);
                QCoreApplication::processEvents();
                ASSERT_EQ(onScreen(memo), rendered(memo));
                EXPECT_TRUE(lastLineInView(memo));
            }
        }
    }
}

// Within a pass the timers wait, and the lines a full memo shows at its end are painted before
// the document has them: the picture must be the one the document paints once it has them,
// and the document must then hold every line in order.
TEST(MemoOnScreen, PaintsNewLinesAsTheDocumentWillShowThem) {
    const std::string wrapping = std::string(30, 'w') + " " + std::string(30, 'v');
    struct Case {
        const char* name;
        int maxLines;
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {"OneAtATime", 0, {"short", "", "answer 3", "\xFC", "x"}},
        {"SeveralInOneAdd", 0, {"two\r\nlines", "a\r\nb\r\nc", "last"}},
        {"MoreThanTheViewShows", 0, {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11"}},
        {"Wrapping", 0, {wrapping, "after"}},
        {"DroppingLinesAboveTheView", 12, {"c1", "c2", "c3", "c4", "c5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemo memo;
        memo.resize(200, 100);
        memo.SetReadOnly(true);
        memo.SetCap(c.maxLines, 0);
        memo.show();
        QCoreApplication::processEvents();
        std::vector<std::string> lines;
        for (int i = 0; i < 10; ++i) {
            lines.push_back("line " + std::to_string(i));
            memo.AddLine(lines.back());
        }
        QCoreApplication::processEvents();
        for (const std::string& added : c.added) {
            SCOPED_TRACE(added);
            memo.AddLine(added);
            QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
            const QImage beforeTheDocument = onScreen(memo);
            ASSERT_EQ(beforeTheDocument, rendered(memo));
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            ASSERT_EQ(onScreen(memo), beforeTheDocument) << "the document shows the same";
            ASSERT_EQ(rendered(memo), beforeTheDocument);
        }
        for (std::string_view added : c.added) {
            for (std::size_t end = added.find("\r\n"); end != std::string_view::npos;
                 end = added.find("\r\n")) {
                lines.emplace_back(added.substr(0, end));
                added.remove_prefix(end + 2);
            }
            lines.emplace_back(added);
        }
        const std::size_t kept = c.maxLines > 0 ? static_cast<std::size_t>(c.maxLines) : 0;
        if (kept > 0 && lines.size() > kept)
            lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kept));
        EXPECT_EQ(memo.Lines(), lines);
        QStringList shown;
        for (const std::string& line : lines)
            shown << zvu::vcl::toQString(line);
        EXPECT_EQ(memo.toPlainText(), shown.join('\n'));
    }
}

// A click on a line painted before the document had it lands on that line.
TEST(MemoOnScreen, ClickOnANewLineSelectsWhatItShows) {
    TMemo memo;
    memo.resize(200, 100);
    memo.SetReadOnly(true);
    memo.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < 10; ++i)
        memo.AddLine("older" + std::to_string(i));
    QCoreApplication::processEvents();
    const QRect lastRow = memo.cursorRect(QTextCursor(memo.document()->lastBlock()));
    const QPointF onIt(lastRow.left() + 6, lastRow.center().y());

    memo.AddLine("newest");
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    QWidget* view = memo.viewport();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, onIt, view->mapToGlobal(onIt), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view, &click);
    }

    EXPECT_EQ(memo.textCursor().selectedText(), "newest");
}

// A pass that uploads to a box on COM4 and is then stopped by a log file that cannot be
// made, so the windows stay open afterwards.
class PaintingTest : public UpdaterTest {
protected:
    PaintingTest() : box(config.portsDir(), kBoxPort) {}

    std::vector<std::string> prepareUpload(std::size_t elementLines, bool logInTheWay) {
        writeSettings({.commport = std::to_string(kBoxPort),
                       .pathKepler = elementPath,
                       .lastFile = "orbs001n.ele",
                       .kepler = true});
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < elementLines; ++i)
            lines.push_back("1 0753" + std::to_string(i) + "U");
        writeElementFile("Freq.dat", "AO-07 145.9500\r\n");
        writeElementFile("orbs002n.ele", withCrLf(lines));
        if (logInTheWay)
            fs::create_directory(elementPath + "ZVU.LOG");
        makeForms();
        form->show();
        QCoreApplication::processEvents();
        return lines;
    }

    PtyBox box;
};

TEST_F(PaintingTest, MonitorAndLogArePaintedWhileTheDialogueRuns) {
    const std::vector<std::string> lines = prepareUpload(40, false);
    std::vector<Step> expected = uploadSteps(lines, {"AO-07 145.9500"});
    expected.push_back({"", 5000}); // the pass's last wait
    DialogueRecorder recorder(box, expected);
    recorder.answer = [](std::size_t pause) { return "answer " + std::to_string(pause); };
    int checked = 0;
    recorder.duringPause = [&](std::size_t pause) {
        // From the second pause of the upload to its last, the monitor holds the answers
        // read so far.
        if (pause == 0 || pause + 1 >= expected.size())
            return;
        SCOPED_TRACE(pause);
        ASSERT_TRUE(monitor->isVisible());
        EXPECT_EQ(monitorLines().back(), "answer " + std::to_string(pause - 1));
        EXPECT_EQ(onScreen(*monitor->memo1), rendered(*monitor->memo1))
            << "the monitor shows what it holds";
        EXPECT_TRUE(lastLineInView(*monitor->memo1)) << "the newest answer is in view";
        EXPECT_EQ(onScreen(*form->Memo1), rendered(*form->Memo1)) << "so does the log";
        EXPECT_EQ(logLines().back(), "Uploaded new kepler file");
        ++checked;
    };
    clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };

    EXPECT_TRUE(runPass());

    EXPECT_EQ(recorder.steps, expected) << "painting changes nothing on the line";
    EXPECT_EQ(checked, static_cast<int>(expected.size()) - 2);
}

TEST_F(PaintingTest, InputAndCloseDuringAPauseWaitUntilThePassIsOver) {
    prepareUpload(3, true);
    const std::vector<Step> expected =
        uploadSteps({"1 07530U", "1 07531U", "1 07532U"}, {"AO-07 145.9500"});
    DialogueRecorder recorder(box, expected);
    bool selectedDuringPass = false;
    bool hiddenDuringPass = false;
    recorder.duringPause = [&](std::size_t pause) {
        if (pause == 2) {
            postDragAcross(*form->Memo1->viewport());
            postDragAcross(*monitor->memo1->viewport());
            QCoreApplication::postEvent(
                form->windowHandle(),
                new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a"));
            QCoreApplication::postEvent(form->windowHandle(), new QCloseEvent);
            QCoreApplication::postEvent(monitor->windowHandle(), new QCloseEvent);
        }
        if (pause > 2) {
            selectedDuringPass = selectedDuringPass || form->Memo1->textCursor().hasSelection() ||
                                 monitor->memo1->textCursor().hasSelection();
            hiddenDuringPass = hiddenDuringPass || !form->isVisible();
        }
    };
    clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };

    // A close carried out would also have asked the program to quit.
    EXPECT_FALSE(runPass()) << "no quit while the pass or its error box runs";

    EXPECT_EQ(recorder.steps, expected) << "the pass ran to its end";
    EXPECT_FALSE(selectedDuringPass);
    EXPECT_FALSE(hiddenDuringPass);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_NE(boxes.seen[0].text.find("Cannot create file"), std::string::npos);
    EXPECT_TRUE(form->isVisible()) << "held until the pass has returned";
    EXPECT_FALSE(form->Memo1->textCursor().hasSelection()) << "so is the input";

    QCoreApplication::processEvents();
    // In the order it came: the drags and the keys, then the closes.
    EXPECT_TRUE(form->Memo1->textCursor().hasSelection()) << "then the input is delivered";
    EXPECT_FALSE(form->isVisible()) << "and the close request carried out";
}

TEST_F(PaintingTest, EveryAnswerReadIsOnTheMonitorWhenAFailureIsShown) {
    const std::vector<std::string> lines = prepareUpload(2, false);
    DialogueRecorder recorder(box, uploadSteps(lines, {}));
    recorder.answer = [](std::size_t pause) { return "answer " + std::to_string(pause); };
    // Gone when the upload comes to it, after the element file and its Ctrl-Z (pause 8).
    recorder.duringPause = [&](std::size_t pause) {
        if (pause == 0)
            fs::remove(elementPath + "Freq.dat");
    };
    clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };
    std::string lastShown;
    boxes.beforeAnswer = [&] { lastShown = monitorLines().back(); };

    EXPECT_FALSE(runPass());

    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_NE(boxes.seen[0].text.find("File not found"), std::string::npos);
    EXPECT_EQ(lastShown, "answer 8");
    EXPECT_TRUE(monitor->isVisible());
}

TEST_F(UpdaterTest, PauseFiresNoTimerOfTheProgram) {
    struct Case {
        const char* name;
        platform::Clock& clock;
        std::int32_t ms;
    };
    const Case cases[] = {{"VirtualTime", clock, 1000}, {"RealTime", platform::systemClock(), 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvupdate::TForm1 window(c.clock, zvupdate::TForm1::TimerStart::Stopped);
        int passes = 0;
        QObject::connect(window.Timer1, &QTimer::timeout, [&passes] { ++passes; });
        window.Timer1->start(0);
        QTimer zero;
        int zeroFired = 0;
        QObject::connect(&zero, &QTimer::timeout, [&zeroFired] { ++zeroFired; });
        zero.start(0);
        QTimer soon;
        soon.setSingleShot(true);
        soon.setTimerType(Qt::PreciseTimer);
        bool soonFired = false;
        QObject::connect(&soon, &QTimer::timeout, [&soonFired] { soonFired = true; });
        soon.start(5);

        const std::uint32_t startTick = c.clock.tickCount();
        const auto started = std::chrono::steady_clock::now();
        window.Pause(c.ms);
        const auto took = std::chrono::steady_clock::now() - started;

        EXPECT_EQ(zeroFired, 0);
        EXPECT_FALSE(soonFired);
        EXPECT_EQ(passes, 0);
        EXPECT_GE(c.clock.tickCount() - startTick, static_cast<std::uint32_t>(c.ms));
        if (&c.clock == &platform::systemClock()) {
            EXPECT_GE(took, std::chrono::milliseconds(c.ms)) << "never early";
        }

        window.Timer1->stop();
        QCoreApplication::processEvents();
        EXPECT_GT(zeroFired, 0) << "the timers run again after the pause";
    }
}

} // namespace
} // namespace zvu::test
