#pragma once

#include "TWinControl.h"

#include <string>

namespace zvu::vcl {

// A single-line EDIT. Its text is bytes in the ANSI code page: a text the user has not
// changed comes back as the very bytes it was set from, even bytes the control cannot show.
// As the component library's edits do (AutoSelect), it selects all its text when it gets the
// focus from SetFocus or the Tab key (the dialog manager selects an edit it tabs into), so
// what is typed first replaces the value; a click puts the caret where it falls.
class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* AParent);

    // Takes the focus and selects all the text.
    void SetFocus();

    std::string Text() const;
    void SetText(const std::string& text);

private:
    std::string m_setFrom;
    std::string m_shown; // what the control held right after SetText
};

} // namespace zvu::vcl
