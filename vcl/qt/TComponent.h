#pragma once

#include "TObject.h"

#include <QObject>
#include <string>

namespace zvu::vcl {

// The base of a non-visual component: its owner frees it (deleting it first takes it from
// its owner). Name is the designer's name, the QObject's objectName here.
class TComponent : public QObject {
public:
    explicit TComponent(TObject* AOwner = nullptr);

    TObject* Owner() const { return parent(); }
    std::string Name() const;
    void SetName(const std::string& name);
};

} // namespace zvu::vcl
