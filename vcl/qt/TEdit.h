#pragma once

#include "vcl/CustomEdit.h"
#include "vcl/qt/qt_control.h"

#include <QLineEdit>
#include <string>

namespace zvu::vcl {

// The edit of CustomEdit on a QLineEdit; coming back from another window keeps the
// selection it had.
class TEdit : public qt::Control<QLineEdit>, public CustomEdit {
public:
    explicit TEdit(TWinControl* AParent);

    std::string Text() const override;
    void SetFocus() override;

protected:
    void ApplyText() override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_hadFocus = false;
};

} // namespace zvu::vcl
