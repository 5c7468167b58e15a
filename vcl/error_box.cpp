// The standard error box, the same on every platform: only the box itself is native.
#include "application.h"

#include "io_error.h"
#include "message_box.h"
#include "session.h"

namespace zvu::platform {

namespace {

void showErrorBox(const std::string& message, const std::string& hint) {
    BoxRequest request;
    request.caption = applicationTitle();
    request.text = message + ".";
    request.icon = BoxIcon::Stop;
    request.buttons = {BoxButton::Ok};
    request.defaultButton = BoxButton::Ok;
    request.closeCountsAs = BoxButton::Ok;
    showBox(request);
    if (!hint.empty())
        printHint(hint);
    if (unattended())
        requestExit(1);
}

} // namespace

void showStandardErrorBox(const std::string& message) {
    showErrorBox(message, {});
}

void showStandardErrorBox(const std::exception& error) {
    const auto* ioError = dynamic_cast<const IoError*>(&error);
    showErrorBox(error.what(), ioError != nullptr && !ioError->fileName().empty()
                                   ? "the file was " + ioError->fileName()
                                   : std::string());
}

} // namespace zvu::platform
