#include "TComponent.h"

namespace zvu::vcl {

TComponent::TComponent(TObject* AOwner) : QObject(AOwner) {}

std::string TComponent::Name() const {
    return objectName().toStdString();
}

void TComponent::SetName(const std::string& name) {
    setObjectName(QString::fromStdString(name));
}

} // namespace zvu::vcl
