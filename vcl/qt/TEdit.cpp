#include "TEdit.h"

#include "vcl/qt/qt_control.h"
#include "vcl/qt/text_codec.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace zvu::vcl {

TEdit::TEdit(TWinControl* AParent) : Control(AParent) {}

std::string TEdit::Text() const {
    return vcl::fromQString(text(), SetFrom());
}

void TEdit::ApplyText() {
    // A value loaded while the edit has the focus with all selected stays selected: typing
    // still replaces it.
    const bool wholeSelected =
        hasFocus() && hasSelectedText() && selectedText().size() == text().size();
    setText(vcl::toQString(SetFrom()));
    if (wholeSelected)
        selectAll();
}

void TEdit::SetFocus() {
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const bool first = !m_hadFocus;
    m_hadFocus = true;
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        break;
    case Qt::ActiveWindowFocusReason:
        // The window's first activation enters its first control; a later one, or one by a
        // click into this edit, comes back to the edit as it was left.
        if (first)
            selectAll();
        break;
    default: // a click places the caret
        break;
    }
}

void TEdit::mousePressEvent(QMouseEvent* event) {
    // A click that activates the window reaches the edit before its focus does.
    m_hadFocus = true;
    QLineEdit::mousePressEvent(event);
}

} // namespace zvu::vcl
