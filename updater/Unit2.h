#pragma once

#include "TForm.h"
#include "TLabel.h"
#include "TMemo.h"

namespace zvupdate {

// The monitor window: shows what the box answers during an upload.
class TForm2 : public zvu::vcl::TForm {
public:
    // The monitor memo keeps at most this many of the newest lines and characters, so a box
    // that floods the line cannot exhaust memory or make each added line slower.
    static constexpr int kMaxMonitorLines = 2000;
    static constexpr int kMaxMonitorChars = 256 * 1024;

    TForm2();

    zvu::vcl::TMemo* memo1 = nullptr;
    zvu::vcl::TLabel* Label1 = nullptr;

    // Visible, non-modal, in front; the main window stays usable.
    void showMonitor();
    // Empties memo1.
    void clearMonitor();
    // Invisible; memo1 keeps its text.
    void hideMonitor();
};

} // namespace zvupdate
