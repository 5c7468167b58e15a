#pragma once

#include "line_memo.h"

#include <QWidget>

class QLabel;

namespace zvupdate {

// The monitor window: shows what the box answers during an upload.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    // The monitor memo keeps at most this many of the newest lines and characters, so a box
    // that floods the line cannot exhaust memory or make each added line slower.
    static constexpr int kMaxMonitorLines = 2000;
    static constexpr int kMaxMonitorChars = 256 * 1024;

    explicit TForm2(QWidget* parent = nullptr);

    LineMemo* memo1 = nullptr;
    QLabel* Label1 = nullptr;

    // Visible, non-modal, in front; the main window stays usable.
    void showMonitor();
    // Empties memo1.
    void clearMonitor();
    // Invisible; memo1 keeps its text.
    void hideMonitor();
};

} // namespace zvupdate
