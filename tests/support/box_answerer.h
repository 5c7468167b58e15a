#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zvu::test {

// Answers the modal boxes a test provokes: while it lives it watches for the active modal
// QMessageBox, records its caption and text and presses the next queued button (by its
// caption, "&Retry", "&Abort", "OK"). With nothing queued a box is closed by "OK" or its
// last button, so no test hangs.
class BoxAnswerer : public QObject {
    Q_OBJECT
public:
    struct Seen {
        std::string caption;
        std::string text;
        std::vector<std::string> buttons;
        int icon = 0; // QMessageBox::Icon
    };

    BoxAnswerer();
    void queue(const QString& buttonCaption, int times = 1);
    // Runs before a box is answered (inside its modal loop).
    std::function<void()> beforeAnswer;

    std::vector<Seen> seen;

private:
    void poll();

    QTimer m_timer;
    std::deque<QString> m_answers;
};

} // namespace zvu::test
