/*
 * Passes the owner on to TObject; the ComponentState base is default-constructed.
 */
#include "TComponent.h"

namespace zvu::vcl {

TComponent::TComponent(TObject* AOwner) : TObject(AOwner) {}

} // namespace zvu::vcl
