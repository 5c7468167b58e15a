#pragma once

#include "vcl/VclTypes.h"

#include <optional>

namespace zvu::vcl {

// Where the designer put a control and the font it gave it: pixels at 96 dpi relative to
// the parent's client area, and a font of its own or none (then the parent's counts). The
// setters store the value, then the backend applies it to its control.
class ControlState {
public:
    struct Bounds {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    ControlState() = default;
    virtual ~ControlState() = default;
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;

    void SetBounds(int left, int top, int width, int height) {
        m_bounds = {left, top, width, height};
        ApplyBounds();
    }
    void SetLeft(int left) {
        m_bounds.left = left;
        ApplyBounds();
    }
    void SetTop(int top) {
        m_bounds.top = top;
        ApplyBounds();
    }
    void SetFont(const TFont& font) {
        m_font = font;
        ApplyFont();
    }

protected:
    const Bounds& Designed() const { return m_bounds; }
    const std::optional<TFont>& OwnFont() const { return m_font; }

    virtual void ApplyBounds() = 0;
    virtual void ApplyFont() = 0;

private:
    Bounds m_bounds;
    std::optional<TFont> m_font;
};

} // namespace zvu::vcl
