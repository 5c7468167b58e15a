#pragma once

#include "TWinControl.h"

#include <string>

namespace zvu::vcl {

// A single-line EDIT. Its text is bytes in the ANSI code page: a text the user has not
// changed comes back as the very bytes it was set from, even bytes the control cannot show.
class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* AParent);

    std::string Text() const;
    void SetText(const std::string& text);

private:
    std::string m_setFrom;
    std::string m_shown; // what the control held right after SetText
};

} // namespace zvu::vcl
