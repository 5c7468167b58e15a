#pragma once

// The event types of the control layer, the same on every backend. TObject is the backend's
// (or the contract's) root class.

#include "TObject.h"
#include "vcl/VclTypes.h"

#include <functional>

namespace zvu::vcl {

// An event handler: called with the object that raised the event; may be empty.
using TNotifyEvent = std::function<void(TObject* Sender)>;
// Before a form closes; Action caNone keeps it open.
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

} // namespace zvu::vcl
