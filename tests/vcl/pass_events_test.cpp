// Covers: vcl/qt/PassEvents.cpp, vcl/PassEvents.cpp
// What a pass does with what the user does meanwhile: nothing until it is over, then all of
// it, in the order it came, as if the program had been busy.
#include "TEdit.h"
#include "TForm.h"
#include "tests/support/loop_guard.h"
#include "vcl/PassEvents.h"
#include "vcl/application.h"
#include "vcl/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zvu::test {
namespace {

using vcl::PassEvents;

// A key as the window system hands it to a window: to the window, which gives it to the
// widget with the focus.
void postKey(QWindow* window, Qt::Key key, const QString& text) {
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

class PassEventsTest : public ::testing::Test {
protected:
    ~PassEventsTest() override { vcl::takeExitRequest(); }
};

TEST_F(PassEventsTest, InputIsDeliveredInTheOrderItCameOnceThePassIsOver) {
    vcl::TForm form;
    form.SetClientWidth(200);
    form.SetClientHeight(60);
    auto* edit = new vcl::TEdit(&form);
    edit->SetBounds(8, 8, 150, 23);
    std::optional<std::string> textAtClose;
    form.OnClose = [&](vcl::TObject*, vcl::TCloseAction&) { textAtClose = edit->Text(); };
    form.Show();
    form.activateWindow();
    edit->setFocus();
    QCoreApplication::processEvents();
    QWindow* window = form.windowHandle();

    {
        PassEvents pass;
        for (const char* key : {"a", "b", "c"})
            postKey(window, static_cast<Qt::Key>(Qt::Key_A + (*key - 'a')), key);
        QCoreApplication::postEvent(window, new QCloseEvent);
        pass.handleFor(2'000'000);
        EXPECT_EQ(edit->Text(), "") << "nothing acts during the pass";
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_EQ(edit->Text(), "") << "delivered from the message loop, not on the way out";

    QCoreApplication::processEvents();
    EXPECT_EQ(edit->Text(), "abc");
    ASSERT_TRUE(textAtClose.has_value()) << "the close request is carried out too";
    EXPECT_EQ(*textAtClose, "abc") << "after the keys that came before it";
    EXPECT_FALSE(form.isVisible());
}

// A pass that runs inside a box's loop (the start-up's error box, while the timer fires):
// the user's Return on the box during it closes the box once the pass is over.
TEST_F(PassEventsTest, ABoxAnsweredDuringAPassInsideItClosesWhenThePassIsOver) {
    bool boxOpenAfterPass = false;
    bool boxSeen = false;
    // From a timer's event, as the pass runs: posted events would wait for the one that
    // delivered them.
    QTimer::singleShot(1, [&] {
        QWidget* box = QApplication::activeModalWidget();
        boxSeen = box != nullptr;
        if (!boxSeen)
            return;
        {
            PassEvents pass;
            postKey(box->windowHandle(), Qt::Key_Return, QStringLiteral("\r"));
            pass.handleFor(2'000'000);
        }
        boxOpenAfterPass = box->isVisible();
    });
    const LoopGuard guard(3000);
    vcl::BoxRequest request;
    request.caption = "Zenivox Updater";
    request.text = "'COM2' is not a valid integer value.";
    request.icon = vcl::BoxIcon::Stop;
    request.buttons = {vcl::BoxButton::Ok};
    request.defaultButton = vcl::BoxButton::Ok;
    request.closeCountsAs = vcl::BoxButton::Ok;
    const std::optional<vcl::BoxButton> answer = vcl::showBox(request);

    ASSERT_TRUE(boxSeen);
    EXPECT_TRUE(boxOpenAfterPass) << "the key waits for the pass";
    EXPECT_FALSE(guard.fired()) << "then it closes the box";
    EXPECT_EQ(answer, vcl::BoxButton::Ok);
}

} // namespace
} // namespace zvu::test
