#pragma once

// The plain values of the control layer, the same for every backend.

#include <string>
#include <vector>

namespace zvu::vcl {

// The frame of a form, named as the component library names them.
enum class TFormBorderStyle {
    bsNone,        // no frame, no caption
    bsSingle,      // fixed frame, normal caption
    bsSizeable,    // sizeable frame, normal caption
    bsDialog,      // fixed dialog frame, no minimise or maximise box
    bsToolWindow,  // fixed frame, narrow caption with a close box
    bsSizeToolWin, // sizeable frame, narrow caption with a close box
};

// The title-bar buttons of a form with a normal caption (bsSingle, bsSizeable).
struct TBorderIcons {
    bool systemMenu = true; // the system menu and the close box
    bool minimize = true;
    bool maximize = true;
};

enum class TPosition {
    poDesigned,     // where the window system puts it
    poScreenCenter, // centred on the screen when first shown
};

// Colours by role, as the system draws them.
enum class TColor {
    clWindowText, // the text of windows and controls
    clWindow,     // the background of edits and memos
    clBtnFace,    // the face of buttons and dialogs
    clBlack,
};

enum class TBorderStyle { bsNone, bsSingle };

// What a click on a bitmap button does besides its OnClick.
enum class TBitBtnKind {
    bkCustom, // nothing
    bkClose,  // closes the form it sits on; caption "&Close" and the library's close picture
};

// What closing a form does, as its OnClose leaves it.
enum class TCloseAction {
    caNone, // the form stays
    caHide, // the form is hidden (the main form's closing ends the program)
};

// A font as designed: the faces in order of preference, the character height in pixels at
// 96 dpi (what the component library stores as a negative Height) and the weight. A backend
// adds faces of similar metrics where the named ones are missing.
struct TFont {
    std::vector<std::string> families;
    int height = 0;
    bool bold = false;
    TColor color = TColor::clWindowText;
};

} // namespace zvu::vcl
