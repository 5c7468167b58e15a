#pragma once

// The root of the component library's classes. On Qt it is QObject: forms, controls, timers
// and components are all QObjects, a sender is one, and an owner is one and frees what it
// owns (Qt's parent).

class QObject;

namespace zvu::vcl {

using TObject = QObject;

} // namespace zvu::vcl
