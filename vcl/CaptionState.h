#pragma once

#include <string>

namespace zvu::vcl {

// A control's caption: the very bytes it was given, which the backend shows (ApplyCaption).
class CaptionState {
public:
    CaptionState() = default;
    virtual ~CaptionState() = default;
    CaptionState(const CaptionState&) = delete;
    CaptionState& operator=(const CaptionState&) = delete;

    std::string Caption() const { return m_caption; }
    void SetCaption(const std::string& caption) {
        m_caption = caption;
        ApplyCaption();
    }

protected:
    virtual void ApplyCaption() = 0;

private:
    std::string m_caption;
};

} // namespace zvu::vcl
