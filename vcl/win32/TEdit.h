#pragma once

#include "TWinControl.h"
#include "vcl/CustomEdit.h"

#include <string>

namespace zvu::vcl {

// The edit of CustomEdit on a single-line EDIT, its bytes in the ANSI code page (the dialog
// manager selects an edit it tabs into).
class TEdit : public TWinControl, public CustomEdit {
public:
    explicit TEdit(TWinControl* AParent);

    std::string Text() const override;
    void SetFocus() override;

protected:
    void ApplyText() override;

private:
    std::string m_shown; // what the control held right after SetText
};

} // namespace zvu::vcl
