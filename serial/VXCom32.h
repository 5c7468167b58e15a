#pragma once

#include "serial_device.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class QTimer;

namespace zvu {

// The updater's serial port component: one numbered COM port, 8N1 without flow control,
// whole-string writes and two kinds of read (what is waiting, or up to a terminator under a
// time-out). Reports through results and flags and, with ShowErrors, through modal boxes;
// raises no errors of its own. Its owner (Qt parent) frees it.
class T_VXCom32 : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit T_VXCom32(QObject* owner = nullptr);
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
    void TimerExpired();
    // Enabled in the component library's sense: with an interval of 0 or less no timer runs.
    void SetTimerEnabled(bool enabled);
    void ReadWaiting(std::string& text);
    void WaitForTerminator(std::string& text);

    platform::SerialDevice FDevice;
    std::int32_t FPort = 1;
    std::int32_t FBaud = 9600;
    std::string FEndOfResponse;
    bool FTimedOut = false;
    QTimer* ResponseTimer = nullptr;
    bool FTimerEnabled = false;
    bool FShowErrors = true;
    bool FInUse = false;
    std::string FLastError;
};

} // namespace zvu
