#pragma once

#include "vcl/CustomCheckBox.h"
#include "vcl/qt/qt_control.h"

#include <QCheckBox>

namespace zvu::vcl {

// The check box of CustomCheckBox on a QCheckBox.
class TCheckBox : public qt::Control<QCheckBox>, public CustomCheckBox {
public:
    explicit TCheckBox(TWinControl* AParent);

    bool Checked() const override { return isChecked(); }
    void SetChecked(bool checked) override { setChecked(checked); }

protected:
    void ApplyCaption() override;
};

} // namespace zvu::vcl
