#pragma once

#include "TWinControl.h"

#include <string>

namespace zvu::vcl {

// A one-line caption, shown as plain text with its runs of blanks (a STATIC without word
// wrap or "&" prefixes). With AutoSize (the default) it takes the size of its caption
// whenever the caption or the font changes.
class TLabel : public TWinControl {
public:
    explicit TLabel(TWinControl* AParent);

    void SetLeft(int left);
    void SetTop(int top);
    void SetBounds(int left, int top, int width, int height);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    std::string Caption() const { return m_caption; }
    void SetCaption(const std::string& caption);

protected:
    void FontChanged() override;
    int NeededWidth() const override { return TextWidth(m_caption); }
    bool SizesToCaption() const override { return m_autoSize; }

private:
    void fitCaption();

    bool m_autoSize = true;
    std::string m_caption;
};

} // namespace zvu::vcl
