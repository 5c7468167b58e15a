#pragma once

#include "VclTypes.h"

#include <QLineEdit>
#include <string>

namespace zvu::vcl {

// A single-line edit. Its text is bytes: a text the user has not changed comes back as the
// very bytes it was set from, valid in the locale's encoding or not. As the component
// library's edits do (AutoSelect), it selects all its text when it gets the focus other than
// by a click (Tab, SetFocus), so what is typed first replaces the value; a click puts the
// caret where it falls, and coming back from another window keeps the selection it had.
class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* AParent);

    std::string Name() const;
    void SetName(const std::string& name);
    void SetBounds(int left, int top, int width, int height);
    std::string Text() const;
    void SetText(const std::string& text);
    void SetFont(const TFont& font);
    // Takes the focus and selects all the text.
    void SetFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::string m_setFrom;
    bool m_hadFocus = false;
};

} // namespace zvu::vcl
