/*
 * Hands owner and name to QObject, whose parent deletes its children.
 */
#include "TComponent.h"

#include "vcl/qt/qt_control.h"

namespace zvu::vcl {

TComponent::TComponent(TObject* AOwner) : QObject(AOwner) {}

void TComponent::ApplyName() {
    qt::setName(*this, Name());
}

} // namespace zvu::vcl
