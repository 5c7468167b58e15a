#pragma once

#include "TWinControl.h"
#include "vcl/CustomBitBtn.h"

#include <string>

struct _IMAGELIST;

namespace zvu::vcl {

// The button of CustomBitBtn on a BS_PUSHBUTTON that is never the default one; its pictures
// are bitmaps, magenta for transparent, drawn at its form's DPI.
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
    void DpiChanged() override;

private:
    void showPictures();

    _IMAGELIST* m_pictures = nullptr;
    std::string m_normal;
    std::string m_disabled;
};

} // namespace zvu::vcl
