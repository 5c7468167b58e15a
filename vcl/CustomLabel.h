#pragma once

#include "vcl/CaptionState.h"

namespace zvu::vcl {

// A one-line caption, shown as plain text with its runs of blanks. With AutoSize (the
// default) it takes the size of its caption at every change of caption or font; without, its
// designed width unless the caption needs more (FitCaption, the backend's).
class CustomLabel : public CaptionState {
public:
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize) {
        m_autoSize = autoSize;
        FitCaption();
    }

protected:
    virtual void FitCaption() = 0;

private:
    bool m_autoSize = true;
};

} // namespace zvu::vcl
