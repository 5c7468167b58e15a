// memo_appends: what one line added to the updater's monitor costs on the screen it is shown
// on, the adding and the painting apart.
//
//   memo_appends [LINES] [ROUNDS] [GAP_MS]     (400 lines, 3 rounds, no gap by default)
//
// Shows the monitor window as an upload does, then adds LINES lines one by one, each followed
// by the painting the window system asks for (all pending events served, the X server waited
// for), as a pass adds the box's answers: empty lines (a box that answers nothing), short
// answers and answers that wrap. Prints, per kind, the median over ROUNDS rounds of the
// process's CPU time per line for the add alone and for the paint that follows, and the wall
// time of both. With a gap between the lines (a pass has 250 ms) the caches have cooled
// down as in a pass, which makes each line dearer. Run it on the X server to measure (DISPLAY=:N);
// Qt's offscreen platform shows the costs without a server.
#include "updater/Unit2.h"
#include "vcl/program_start.h"
#include "vcl/qt/sight.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

std::int64_t cpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t wallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Costs {
    double addUs = 0;
    double paintUs = 0;
    double wallUs = 0;
    double endMs = 0; // what the end of the pass costs the monitor: its timers and repaints
};

// Serves what the window system has for the windows as a pause does (the program's timers
// wait for the end of the pass).
void serveWindows() {
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers, 5);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers, 5);
}

Costs measure(zvupdate::TForm2& monitor, int lines, const std::string& answer, int gapMs) {
    monitor.clearMonitor();
    serveWindows();
    std::int64_t add = 0;
    std::int64_t paint = 0;
    std::int64_t wall = 0;
    for (int i = 0; i < lines; ++i) {
        const std::int64_t wall0 = wallNs();
        const std::int64_t cpu0 = cpuNs();
        monitor.memo1->AddLine(answer);
        const std::int64_t cpu1 = cpuNs();
        serveWindows();
        const std::int64_t cpu2 = cpuNs();
        wall += wallNs() - wall0;
        add += cpu1 - cpu0;
        paint += cpu2 - cpu1;
        if (gapMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
    const std::int64_t end0 = cpuNs();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double endMs = (cpuNs() - end0) / 1e6;
    return {add / 1e3 / lines, paint / 1e3 / lines, wall / 1e3 / lines, endMs};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 400;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int gapMs = argc > 3 ? std::atoi(argv[3]) : 0;
    if (lines <= 0 || rounds <= 0 || gapMs < 0) {
        std::fprintf(stderr, "usage: memo_appends [LINES] [ROUNDS] [GAP_MS]\n");
        return 2;
    }
    // Started as the programs start, with the window system's options they choose.
    int toolkitArgc = 1;
    const zvu::vcl::ProgramStart start(toolkitArgc, argv,
                                       {.name = "memo_appends",
                                        .description = "what a line added to the monitor costs\n",
                                        .options = {},
                                        .exitCodes = {}},
                                       {});
    if (start.endNow())
        return *start.endNow();
    // Offscreen, the memo paints as on a screen, so what the toolkit's side costs shows.
    zvu::vcl::qt::treatOffscreenAsScreen(true);
    zvupdate::TForm2 monitor;
    monitor.showMonitor();
    const std::int64_t giveUp = wallNs() + 5'000'000'000;
    while (!zvu::vcl::qt::canBeSeen(*monitor.memo1) && wallNs() < giveUp)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!zvu::vcl::qt::canBeSeen(*monitor.memo1)) {
        std::fprintf(stderr, "memo_appends: the monitor did not come on screen\n");
        return 1;
    }

    struct Kind {
        const char* name;
        std::string answer;
    };
    const Kind kinds[] = {
        {"empty", ""},
        {"short", "OK 1 07530U 74089B   26358.51782528"},
        {"wrapping",
         std::string(40, 'x') + ' ' + std::string(60, 'y') + ' ' + std::string(50, 'z')},
    };
    std::printf("%d lines, %d rounds, %d ms apart, platform %s\n", lines, rounds, gapMs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-10s %14s %14s %14s %10s\n", "answer", "add us/line", "paint us/line",
                "wall us/line", "end ms");
    for (const Kind& kind : kinds) {
        std::vector<double> add;
        std::vector<double> paint;
        std::vector<double> wall;
        std::vector<double> end;
        for (int round = 0; round < rounds; ++round) {
            const Costs costs = measure(monitor, lines, kind.answer, gapMs);
            add.push_back(costs.addUs);
            paint.push_back(costs.paintUs);
            wall.push_back(costs.wallUs);
            end.push_back(costs.endMs);
        }
        std::printf("%-10s %14.1f %14.1f %14.1f %10.2f\n", kind.name, median(add), median(paint),
                    median(wall), median(end));
    }
    return 0;
}
