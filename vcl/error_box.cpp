// The standard error box, the same on every platform: only the box itself is native.
#include "vcl/application.h"

#include "platform/command_line.h"
#include "platform/io_error.h"
#include "vcl/message_box.h"
#include "vcl/session.h"

#include <algorithm>

namespace zvu::vcl {

// The hint and the exit request wait until the box is answered. requestExit returns, so the caller
// still runs on, and an exit code requested earlier is kept.
void showStandardErrorBox(const std::string& message, const std::string& hint) {
    showOkBox(applicationTitle(), message + ".", BoxIcon::Stop);
    if (!hint.empty())
        printHint(hint);
    if (unattended())
        requestExit(platform::kExitFailure);
}

// Abort wins wherever it stands among the buttons; defaultButton and closeCountsAs play no part in
// the answer.
BoxButton answerBoxUnattended(const BoxRequest& request) {
    printErrorLine(request.caption + ": " + request.text);
    const auto& buttons = request.buttons;
    if (std::find(buttons.begin(), buttons.end(), BoxButton::Abort) != buttons.end())
        return BoxButton::Abort;
    return BoxButton::Ok;
}

void showStandardErrorBox(const std::string& message) {
    showStandardErrorBox(message, {});
}

void showStandardErrorBox(const std::exception& error) {
    // The cast gives null for an error of another type, which then gets an empty hint, as does an
    // I/O error without a file name.
    const auto* ioError = dynamic_cast<const platform::IoError*>(&error);
    showStandardErrorBox(error.what(), ioError != nullptr && !ioError->fileName().empty()
                                           ? "the file was " + ioError->fileName()
                                           : std::string());
}

} // namespace zvu::vcl
