#include "TComponent.h"

namespace zvu::vcl {

TComponent::TComponent(TObject* AOwner) : TObject(AOwner) {}

void TComponent::SetName(const std::string& name) {
    m_name = name;
}

} // namespace zvu::vcl
