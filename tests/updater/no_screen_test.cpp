// Covers: updater/Unit1.cpp (Pause), vcl/qt/TMemo.cpp, vcl/qt/TForm.cpp, vcl/qt/PassEvents.cpp,
// vcl/qt/sight.cpp
// A pass that nobody can see (the offscreen platform of an unattended run): the box gets the
// same dialogue, every pause is one sleep, the windows are never drawn, and the memos keep
// every line for when they are.
#include "tests/updater/updater_fixture.h"

#include "tests/support/pty_box.h"
#include "vcl/qt/sight.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QTextBlock>
#include <QWindow>

namespace zvu::test {
namespace {

constexpr int kBoxPort = 5;

// The offscreen platform as it is in a program: no screen, for as long as this lives.
class NoScreen {
public:
    NoScreen() { vcl::qt::treatOffscreenAsScreen(false); }
    ~NoScreen() { vcl::qt::treatOffscreenAsScreen(true); }
    NoScreen(const NoScreen&) = delete;
    NoScreen& operator=(const NoScreen&) = delete;
};

// Counts the paint events of every widget while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            ++paints;
        return false;
    }
};

class NoScreenTest : public UpdaterTest {
protected:
    NoScreenTest() : box(config.portsDir(), kBoxPort) {}

    const NoScreen noScreen; // before the forms are made
    PtyBox box;
};

TEST_F(NoScreenTest, PassSleepsOnceAPauseAndKeepsEveryLineUndrawn) {
    writeSettings({.commport = std::to_string(kBoxPort),
                   .pathKepler = elementPath,
                   .lastFile = "orbs001n.ele",
                   .kepler = true});
    const std::vector<std::string> elements{"1 07530U", "2 07530"};
    writeElementFile("Freq.dat", "AO-07 145.9500\r\n");
    writeElementFile("orbs002n.ele", withCrLf(elements));
    makeForms();
    form->Show();
    QCoreApplication::processEvents();
    std::vector<Step> expected = uploadSteps(elements, {"AO-07 145.9500"});
    expected.push_back({"", 5000}); // the pass's last wait
    DialogueRecorder recorder(box, expected);
    recorder.answer = [](std::size_t pause) { return "answer " + std::to_string(pause); };
    bool closeHeld = false;
    recorder.duringPause = [&](std::size_t pause) {
        // Nothing serves the windows during the pauses: a close waits in the queue.
        if (pause == 3)
            QCoreApplication::postEvent(form->windowHandle(), new QCloseEvent);
        if (pause == 4)
            closeHeld = form->isVisible();
    };
    clock.onSleep = [&](std::uint32_t ms) { recorder.onPause(ms); };
    const PaintCounter counter;

    EXPECT_TRUE(runPass());

    EXPECT_EQ(recorder.steps, expected) << "the same dialogue";
    std::vector<std::uint32_t> pauses;
    for (const Step& step : expected)
        pauses.push_back(step.ms);
    EXPECT_EQ(clock.sleeps, pauses) << "one sleep a pause, nothing else";
    EXPECT_EQ(clock.idleTurns, 0) << "no window served";
    EXPECT_EQ(counter.paints, 0) << "nothing drawn";
    std::vector<std::string> answers;
    for (std::size_t pause = 0; pause + 2 < expected.size(); ++pause)
        answers.push_back("answer " + std::to_string(pause));
    EXPECT_EQ(monitorLines(), answers);
    EXPECT_EQ(logLines().back(), std::string(44, '='));
    EXPECT_TRUE(closeHeld);
}

// A memo shown where nobody sees it keeps its lines as they come and shows them, its newest
// in view, once it can be seen: here a minimised window that is restored.
TEST(MemoUnseen, ShowsTheLinesItKeptWhenItCanBeSeen) {
    zvu::vcl::TMemo memo;
    memo.resize(200, 100);
    memo.SetCap(20, 0);
    memo.show();
    QCoreApplication::processEvents();
    memo.showMinimized();
    QCoreApplication::processEvents();
    std::vector<std::string> added;
    for (int i = 0; i < 30; ++i) {
        added.push_back("line " + std::to_string(i) + "\xE2\x80\xA9");
        memo.AddLine(added.back());
    }
    const std::vector<std::string> kept(added.end() - 20, added.end());
    EXPECT_EQ(memo.Lines(), kept);

    memo.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(memo.document()->blockCount(), 20);
    EXPECT_EQ(memo.document()->firstBlock().text(), QString::fromUtf8("line 10\uFFFD"));
    EXPECT_EQ(memo.document()->lastBlock().text(), QString::fromUtf8("line 29\uFFFD"));
    QTextCursor last(memo.document()->lastBlock());
    EXPECT_TRUE(memo.viewport()->rect().contains(memo.cursorRect(last).center()))
        << "the newest line is in view";
    memo.AddLine("seen");
    EXPECT_EQ(memo.document()->blockCount(), 20);
    EXPECT_EQ(memo.document()->lastBlock().text(), QStringLiteral("seen"));
}

} // namespace
} // namespace zvu::test
