#pragma once

#include <optional>

namespace zvu::vcl {

// The size a form was given, each side either with its frame (outer) or inside it (client):
// the newest call for a side decides which. The backend turns one into the other by its
// frame.
class FormSize {
public:
    void SetWidth(int width) { m_outerWidth = width; }
    void SetHeight(int height) { m_outerHeight = height; }
    void SetClientWidth(int width) {
        m_outerWidth.reset();
        m_clientWidth = width;
    }
    void SetClientHeight(int height) {
        m_outerHeight.reset();
        m_clientHeight = height;
    }

    // The outer size where that was given last; otherwise the client size counts.
    std::optional<int> OuterWidth() const { return m_outerWidth; }
    std::optional<int> OuterHeight() const { return m_outerHeight; }
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }

private:
    std::optional<int> m_outerWidth;
    std::optional<int> m_outerHeight;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
};

} // namespace zvu::vcl
