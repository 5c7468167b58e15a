#include "application.h"
#include "box_answerer.h"
#include "message_box.h"
#include "session.h"

#include <QMessageBox>
#include <gtest/gtest.h>
#include <stdexcept>

namespace zvu::platform {
namespace {

TEST(DefaultApplicationTitle, ComesFromTheProgramFileName) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/bin/zvuconf", "Zvuconf"}, {"zvuconf", "Zvuconf"}, {"C:/ZVU/ZVUCONF.EXE", "Zvuconf"},
        {"./build/my.prog.bin", "My"},   {"/opt/x/", ""},        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(defaultApplicationTitle(c.path), c.title);
    }
}

TEST(StandardErrorBox, ShowsTheEscapedFailureUnderTheTitle) {
    setApplicationTitle("Zenivox Updater");
    test::BoxAnswerer boxes;
    bool afterFailure = false;
    runGuarded([&] {
        throw std::runtime_error("File not found");
        afterFailure = true;
    });
    EXPECT_FALSE(afterFailure);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].caption, "Zenivox Updater");
    EXPECT_EQ(boxes.seen[0].text, "File not found.");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(requestedExitCode().has_value());
}

TEST(UnattendedBoxes, GoToStandardErrorAndEndTheOperation) {
    setUnattended(true);
    BoxRequest request;
    request.caption = "Warning";
    request.text = "Error opening COM2: ";
    request.buttons = {BoxButton::Abort, BoxButton::Retry};
    testing::internal::CaptureStderr();
    const auto answer = showBox(request);
    request.buttons = {BoxButton::Ok};
    const auto plain = showBox(request);
    const std::string err = testing::internal::GetCapturedStderr();
    setUnattended(false);
    EXPECT_EQ(answer, BoxButton::Abort);
    EXPECT_EQ(plain, BoxButton::Ok);
    EXPECT_EQ(err, "Warning: Error opening COM2: \nWarning: Error opening COM2: \n");
}

} // namespace
} // namespace zvu::platform
