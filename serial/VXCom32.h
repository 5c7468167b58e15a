#pragma once

#include "TComponent.h"
#include "TTimer.h"
#include "platform/serial_device.h"

#include <cstdint>
#include <string>

namespace zvu {

// The updater's serial port component: one numbered COM port, 8N1 without flow control,
// whole-string writes and two kinds of read (what is waiting, or up to a terminator under a
// time-out). Reports through results and flags and, with ShowErrors, through modal boxes;
// raises no errors of its own. Its owner frees it.
class T_VXCom32 : public vcl::TComponent {
public:
    using TNotifyEvent = vcl::TNotifyEvent;

    explicit T_VXCom32(vcl::TObject* AOwner = nullptr);
    ~T_VXCom32() override;

    // Published properties. ResponseTime is the interval of ResponseTimer, in milliseconds.
    int ResponseTime() const;
    void SetResponseTime(int milliseconds);
    TNotifyEvent OnTimeout;
    bool TimedOut() const { return FTimedOut; }
    std::int32_t Baud() const { return FBaud; }
    void SetBaud(std::int32_t baud);
    std::int32_t Port() const { return FPort; }
    void SetPort(std::int32_t port);
    std::int32_t InCount();
    const std::string& EndOfResponse() const { return FEndOfResponse; }
    void SetEndOfResponse(const std::string& terminator) { FEndOfResponse = terminator; }
    bool ShowErrors() const { return FShowErrors; }
    void SetShowErrors(bool show) { FShowErrors = show; }
    bool Opened() const { return PortHandle() != -1; }
    bool InUse() const { return FInUse; }

    bool Open();
    void Close();
    bool SendString(const std::string& text);
    void ReadResponse(std::string& text);

    // The descriptor of the open device, -1 while closed.
    int PortHandle() const { return FDevice.descriptor(); }
    // The system's reason for the last failed open or write ("No such file or directory");
    // kept until the next failure.
    std::string LastErrorText() const;

protected:
    virtual void DoTimeout();

private:
    void TimerExpired(vcl::TObject* Sender);
    void ReadWaiting(std::string& text);
    void WaitForTerminator(std::string& text);

    platform::SerialDevice FDevice;
    std::int32_t FPort = 1;
    std::int32_t FBaud = 9600;
    std::string FEndOfResponse;
    bool FTimedOut = false;
    vcl::TTimer* ResponseTimer = nullptr;
    bool FShowErrors = true;
    bool FInUse = false;
    std::string FLastError;
};

} // namespace zvu
