#pragma once

// The parent of controls: a form or a group box. On Qt every control is a widget, and a
// widget is the parent of the widgets inside it.

class QWidget;

namespace zvu::vcl {

using TWinControl = QWidget;

} // namespace zvu::vcl
