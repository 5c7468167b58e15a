#pragma once

#include "vcl/CustomBitBtn.h"
#include "vcl/qt/qt_control.h"

#include <QPushButton>

class QKeyEvent;
#include <string>

namespace zvu::vcl {

// The button of CustomBitBtn on a QPushButton that is never the default: Enter presses it
// only while it has the focus.
class TBitBtn : public qt::Control<QPushButton>, public CustomBitBtn {
public:
    explicit TBitBtn(TWinControl* AParent);

    void SetGlyph(const std::string& normal, const std::string& disabled) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void ApplyCaption() override;
    void ShowCloseGlyph() override;
    void CloseForm() override;
};

} // namespace zvu::vcl
