#include "vcl/FitLayout.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace zvu::vcl {

namespace {

bool sameRow(const FitBox& a, const FitBox& b) {
    return a.top < b.top + b.height && b.top < a.top + a.height;
}

// Whether b stood to the right of a as designed: a label that takes its caption's size
// stands left of whatever begins after it.
bool rightOf(const FitBox& b, const FitBox& a) {
    return a.width > 0 ? b.left >= a.right() : b.left > a.left;
}

void pushAlongRows(std::vector<FitBox>& controls, const std::vector<std::size_t>& byLeft, int gap) {
    for (std::size_t b : byLeft)
        for (std::size_t a : byLeft) {
            if (a == b || !rightOf(controls[b], controls[a]) || !sameRow(controls[a], controls[b]))
                continue;
            // Only a control it would cover moves, then keeping the designed gap (at most
            // gap); a label that takes its caption's size had none designed.
            if (controls[a].fitRight() <= controls[b].fitLeft)
                continue;
            const int keep = controls[a].width > 0
                                 ? std::clamp(controls[b].left - controls[a].right(), 0, gap)
                                 : gap;
            controls[b].fitLeft = controls[a].fitRight() + keep;
        }
}

// Group boxes designed flush on the right stay flush when one of them grows.
void alignGroupBoxes(std::vector<FitBox>& controls) {
    std::map<int, int> farthest; // designed right edge -> right edge now
    for (const FitBox& box : controls)
        if (!box.inside.empty())
            farthest[box.right()] = std::max(farthest[box.right()], box.fitRight());
    for (FitBox& box : controls)
        if (!box.inside.empty())
            box.fitWidth = farthest[box.right()] - box.fitLeft;
}

} // namespace

int fitToText(std::vector<FitBox>& controls, int clientWidth, int gap) {
    for (FitBox& control : controls) {
        int width = std::max(control.width, control.neededWidth);
        if (!control.inside.empty())
            width = std::max(width, fitToText(control.inside, control.width, gap));
        control.fitLeft = control.left;
        control.fitWidth = width;
    }
    // Left to right, so that a control pushed along pushes the next.
    std::vector<std::size_t> byLeft(controls.size());
    std::iota(byLeft.begin(), byLeft.end(), std::size_t{0});
    std::stable_sort(byLeft.begin(), byLeft.end(), [&controls](std::size_t a, std::size_t b) {
        return controls[a].left < controls[b].left;
    });
    pushAlongRows(controls, byLeft, gap);
    alignGroupBoxes(controls);
    pushAlongRows(controls, byLeft, gap);

    int needed = clientWidth;
    for (const FitBox& control : controls)
        if (control.fitRight() > std::max(control.right(), control.left))
            needed = std::max(needed, control.fitRight() + gap);
    return needed;
}

} // namespace zvu::vcl
