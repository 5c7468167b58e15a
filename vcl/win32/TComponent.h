#pragma once

#include "TObject.h"

#include <string>

namespace zvu::vcl {

// The base of components, visual or not: a name (the designer's) and an owner that frees it.
class TComponent : public TObject {
public:
    explicit TComponent(TObject* AOwner = nullptr);

    std::string Name() const { return m_name; }
    virtual void SetName(const std::string& name);

private:
    std::string m_name;
};

} // namespace zvu::vcl
