#pragma once

#include "TWinControl.h"

#include <string>

namespace zvu::vcl {

// A captioned frame (BS_GROUPBOX) that is the parent of the controls inside it. It hands
// their notifications to them, and Tab goes through them (WS_EX_CONTROLPARENT).
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TWinControl* AParent);

    std::string Caption() const { return WindowBytes(); }
    void SetCaption(const std::string& caption) { SetWindowBytes(caption); }

protected:
    // The caption and the frame's stretch before and after it.
    int NeededWidth() const override;
};

} // namespace zvu::vcl
