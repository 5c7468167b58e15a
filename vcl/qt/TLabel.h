#pragma once

#include "vcl/CustomLabel.h"
#include "vcl/qt/qt_control.h"

#include <QLabel>

namespace zvu::vcl {

// The label of CustomLabel on a QLabel in plain text.
class TLabel : public qt::Control<QLabel>, public CustomLabel {
public:
    explicit TLabel(TWinControl* AParent);

protected:
    void ApplyBounds() override;
    void ApplyFont() override;
    void ApplyCaption() override;
    void FitCaption() override;
};

} // namespace zvu::vcl
