#pragma once

// The root of the component library's classes. On Qt it is QObject: forms, controls, timers
// and components are all QObjects, a sender is one, and an owner is one and frees what it
// owns (Qt's parent).

#include <functional>

class QObject;

namespace zvu::vcl {

using TObject = QObject;

// An event handler: called with the object that raised the event; may be empty.
using TNotifyEvent = std::function<void(TObject* Sender)>;

} // namespace zvu::vcl
