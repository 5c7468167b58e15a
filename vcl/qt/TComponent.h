#pragma once

#include "TObject.h"
#include "vcl/ComponentState.h"

#include <QObject>

namespace zvu::vcl {

// The base of a non-visual component: its owner frees it (deleting it first takes it from
// its owner). Its name is the QObject's objectName too.
class TComponent : public QObject, public ComponentState {
public:
    explicit TComponent(TObject* AOwner = nullptr);

    TObject* Owner() const { return parent(); }

protected:
    void ApplyName() override;
};

} // namespace zvu::vcl
