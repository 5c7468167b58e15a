#pragma once

#include "TObject.h"

#include <QTimer>
#include <string>

namespace zvu::vcl {

// The window-message timer: while Enabled and with an Interval above 0 it calls OnTimer
// every Interval milliseconds. A new timer is enabled with an interval of 1000 ms. Setting
// Interval on a running timer starts its count again; setting Enabled or Interval to the
// value it has changes nothing. Precise to the millisecond (a coarse timer may be 5 % off).
class TTimer : public QTimer {
public:
    explicit TTimer(TObject* AOwner = nullptr);

    std::string Name() const;
    void SetName(const std::string& name);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval(); }
    void SetInterval(int milliseconds);

    TNotifyEvent OnTimer;

private:
    void update();

    bool m_enabled = true;
};

} // namespace zvu::vcl
