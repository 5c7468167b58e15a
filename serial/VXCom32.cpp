#include "serial/VXCom32.h"

#include "platform/com_port.h"
#include "platform/scope.h"
#include "vcl/application.h"
#include "vcl/message_box.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

namespace zvu {

namespace {

// The warning box of a failed open or a time-out: only Abort gives up; Retry, and closing
// the box, try again.
bool userWantsRetry(const std::string& text) {
    vcl::BoxRequest request;
    request.caption = "Warning";
    request.text = text;
    request.icon = vcl::BoxIcon::Warning;
    request.buttons = {vcl::BoxButton::Abort, vcl::BoxButton::Retry};
    request.defaultButton = vcl::BoxButton::Retry;
    request.closeCountsAs = vcl::BoxButton::Retry;
    return vcl::showBox(request) != vcl::BoxButton::Abort;
}

void showInUseBox() {
    vcl::showOkBox(vcl::applicationTitle(), "Port is in use -- operation aborted");
}

// What one read delivered, up to its first NUL byte.
void appendUpToNul(std::string& text, const char* bytes, std::size_t count) {
    text.append(bytes, static_cast<std::size_t>(std::find(bytes, bytes + count, '\0') - bytes));
}

} // namespace

T_VXCom32::T_VXCom32(vcl::TObject* AOwner) : vcl::TComponent(AOwner) {
    ResponseTimer = new vcl::TTimer(this);
    ResponseTimer->SetName("ResponseTimer");
    ResponseTimer->SetEnabled(false);
    ResponseTimer->SetInterval(1000);
    ResponseTimer->OnTimer = [this](vcl::TObject* Sender) { TimerExpired(Sender); };
}

T_VXCom32::~T_VXCom32() {
    delete ResponseTimer;
    ResponseTimer = nullptr;
    Close();
}

int T_VXCom32::ResponseTime() const {
    return ResponseTimer != nullptr ? ResponseTimer->Interval() : 0;
}

// A running count starts again with the new interval. With 0 no timer runs, so a wait for
// the terminator then has no time-out.
void T_VXCom32::SetResponseTime(int milliseconds) {
    if (ResponseTimer != nullptr)
        ResponseTimer->SetInterval(milliseconds);
}

void T_VXCom32::SetBaud(std::int32_t baud) {
    if (baud == FBaud)
        return;
    FBaud = baud;
    if (Opened()) {
        Close();
        Open();
    }
}

void T_VXCom32::SetPort(std::int32_t port) {
    if (port == FPort)
        return;
    FPort = port;
    if (Opened()) {
        Close();
        Open();
    }
}

std::string T_VXCom32::LastErrorText() const {
    return FLastError;
}

bool T_VXCom32::Open() {
    if (Opened())
        Close();
    for (;;) {
        // Built anew on every attempt: a handler may change Port while the box is up.
        const std::string name = "COM" + std::to_string(FPort);
        if (const auto path = platform::resolveComDevice(FPort)) {
            if (FDevice.open(*path, FBaud))
                break;
            FLastError = FDevice.lastError().reason();
        } else {
            FLastError = platform::SystemError{ENOENT, "open " + name}.reason();
        }
        if (!FShowErrors || !userWantsRetry("Error opening " + name + ": " + FLastError))
            break;
    }
    return Opened();
}

void T_VXCom32::Close() {
    FDevice.close();
}

bool T_VXCom32::SendString(const std::string& text) {
    if (!Opened())
        return false;
    const std::size_t written = FDevice.write(text);
    if (written != text.size())
        FLastError = FDevice.lastError().reason();
    return written == text.size();
}

std::int32_t T_VXCom32::InCount() {
    if (!Opened())
        return 0;
    const auto waiting = FDevice.bytesWaiting();
    if (!waiting)
        return 0;
    return static_cast<std::int32_t>(
        std::min<std::size_t>(*waiting, std::numeric_limits<std::int32_t>::max()));
}

void T_VXCom32::ReadResponse(std::string& text) {
    text.clear();
    if (FInUse) {
        // A handler run by the outer read's message processing; the outer read goes on.
        if (FShowErrors)
            showInUseBox();
        return;
    }
    FInUse = true;
    const platform::ScopeExit endOfRead([this] {
        if (ResponseTimer != nullptr)
            ResponseTimer->SetEnabled(false);
        FInUse = false;
    });
    if (!Opened())
        return;
    if (FEndOfResponse.empty())
        ReadWaiting(text);
    else
        WaitForTerminator(text);
}

void T_VXCom32::ReadWaiting(std::string& text) {
    const std::int32_t waiting = InCount();
    if (waiting <= 0)
        return;
    std::vector<char> buffer(static_cast<std::size_t>(waiting));
    if (const auto got = FDevice.read(buffer.data(), buffer.size()))
        appendUpToNul(text, buffer.data(), *got);
}

void T_VXCom32::WaitForTerminator(std::string& text) {
    std::vector<char> buffer(1024);
    for (;;) {
        FTimedOut = false;
        ResponseTimer->SetEnabled(true); // the full ResponseTime counts from here, data or not
        bool found = false;
        do {
            const std::int32_t waiting = InCount();
            if (waiting > 0) {
                const auto count = static_cast<std::size_t>(waiting);
                if (count >= buffer.size())
                    buffer.resize(count + 1);
                if (const auto got = FDevice.read(buffer.data(), count))
                    appendUpToNul(text, buffer.data(), *got);
            }
            found = text.find(FEndOfResponse) != std::string::npos;
            if (!found)
                vcl::processMessages(); // the timer's expiry is handled here
        } while (!found && !FTimedOut);
        ResponseTimer->SetEnabled(false);
        if (!FTimedOut || !FShowErrors || !userWantsRetry("Timeout waiting for response."))
            return;
    }
}

void T_VXCom32::TimerExpired(vcl::TObject* /*Sender*/) {
    FTimedOut = true;
    ResponseTimer->SetEnabled(false); // one expiry for each start
    DoTimeout();
}

void T_VXCom32::DoTimeout() {
    if (OnTimeout)
        OnTimeout(this);
}

} // namespace zvu
