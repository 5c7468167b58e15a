#pragma once

#include <vector>

namespace zvu::vcl {

// A control as the layout that fits controls to their texts sees it: where the designer put
// it and how wide its text needs it to be, in the backend's pixels. A group box lists the
// controls inside it, in its own coordinates.
struct FitBox {
    int left = 0;
    int top = 0;
    int width = 0; // 0 for a label that takes the size of its caption
    int height = 0;
    int neededWidth = 0; // what its text needs; 0 when it needs nothing
    std::vector<FitBox> inside;

    // Where the layout puts it: never narrower than designed, nor than its text needs.
    int fitLeft = 0;
    int fitWidth = 0;
    // The client width a group box takes; its controls are laid out inside it.
    int right() const { return left + width; }
    int fitRight() const { return fitLeft + fitWidth; }
};

// Lays out the controls of a client area designed clientWidth wide. Each control gets at
// least the width its text needs; one that grows into a control to its right on the same
// row pushes that one along (and so on down the row), then keeping the designed gap between
// them, at most `gap` (`gap` after a label that takes its caption's size); a
// group box grows with the controls inside it, and group boxes that shared a right edge keep
// sharing it. With every text fitting its designed width nothing moves. Gives the client
// width the area needs: clientWidth, or more where a control grew or moved past its edge
// (keeping `gap` to it).
int fitToText(std::vector<FitBox>& controls, int clientWidth, int gap);

} // namespace zvu::vcl
