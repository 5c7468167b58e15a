#pragma once

#include "vcl/CaptionState.h"
#include "vcl/qt/qt_control.h"

#include <QGroupBox>

namespace zvu::vcl {

// A group box: a captioned frame that is the parent of the controls inside it.
class TGroupBox : public qt::Control<QGroupBox>, public CaptionState {
public:
    explicit TGroupBox(TWinControl* AParent);

protected:
    void ApplyCaption() override;
};

} // namespace zvu::vcl
