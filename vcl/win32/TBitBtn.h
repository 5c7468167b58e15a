#pragma once

#include "CustomBitBtn.h"
#include "TWinControl.h"

#include <string>

struct _IMAGELIST;

namespace zvu::vcl {

// The button of CustomBitBtn on a BS_PUSHBUTTON that is never the default one; its pictures
// are bitmaps, magenta for transparent.
class TBitBtn : public TWinControl, public CustomBitBtn {
public:
    explicit TBitBtn(TWinControl* AParent);
    ~TBitBtn() override;

    void SetGlyph(const std::string& normal, const std::string& disabled) override;

    void Command(unsigned code) override;

protected:
    void ApplyCaption() override { SetWindowBytes(Caption()); }
    void ShowCloseGlyph() override { SetGlyph("close", "close"); }
    void CloseForm() override;

private:
    _IMAGELIST* m_pictures = nullptr;
};

} // namespace zvu::vcl
