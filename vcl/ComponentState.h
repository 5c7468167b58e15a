#pragma once

#include <string>

namespace zvu::vcl {

// The designer's name of a component or control, by which tests and tools find it. The
// backend shows it where the toolkit keeps names (ApplyName).
class ComponentState {
public:
    ComponentState() = default;
    virtual ~ComponentState() = default;
    ComponentState(const ComponentState&) = delete;
    ComponentState& operator=(const ComponentState&) = delete;

    std::string Name() const { return m_name; }
    void SetName(const std::string& name) {
        m_name = name;
        ApplyName();
    }

protected:
    virtual void ApplyName() {}

private:
    std::string m_name;
};

} // namespace zvu::vcl
