#pragma once

#include <string>

namespace zvu::vcl {

// A single-line edit. Its text is bytes: a text the user has not changed comes back as the
// very bytes it was set from, valid in the system's code page or not. As the component
// library's edits do (AutoSelect), it selects all its text when it gets the focus other than
// by a click (Tab, SetFocus), so what is typed first replaces the value; a text set while all
// is selected stays selected; a click puts the caret where it falls.
class CustomEdit {
public:
    CustomEdit() = default;
    virtual ~CustomEdit() = default;
    CustomEdit(const CustomEdit&) = delete;
    CustomEdit& operator=(const CustomEdit&) = delete;

    // The bytes SetText was given while the control still shows what they became; what the
    // user made of them otherwise.
    virtual std::string Text() const = 0;
    void SetText(const std::string& text) {
        m_setFrom = text;
        ApplyText();
    }
    // Takes the focus and selects all the text.
    virtual void SetFocus() = 0;

protected:
    // The bytes SetText was given last.
    const std::string& SetFrom() const { return m_setFrom; }
    // Shows SetFrom(), keeping a selection of all the text.
    virtual void ApplyText() = 0;

private:
    std::string m_setFrom;
};

} // namespace zvu::vcl
