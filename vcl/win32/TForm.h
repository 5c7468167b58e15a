#pragma once

#include "TWinControl.h"
#include "vcl/CustomForm.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zvu::vcl {

namespace win32 {
struct FormWindow;
}

// The form of CustomForm on a top-level window of a class of its own. An outer size is
// taken as it is, the frame the system's. It is laid out for the DPI of its monitor, and
// again when it moves to a monitor of another scale.
class TForm : public TWinControl, public CustomForm {
public:
    TForm();
    ~TForm() override;

    // The program's own icon where it has none of that name.
    void SetIcon(const std::string& name) override;
    void SetTabOrder(std::initializer_list<TWinControl*> controls) override;

    void Show() override;
    void Hide() override;
    bool Visible() const override;
    void BringToFront() override;
    void Close() override;

    // The form is the control that fits those inside it.
    void FitToText() override { CustomForm::FitToText(); }

protected:
    void ApplyCaption() override { SetWindowBytes(Caption()); }
    void ApplyFrame() override;
    void ApplySize() override;
    bool CanFitToText() const override;
    std::vector<FitBox> DesignedControls() override;
    int DesignedClientWidth() const override;
    int DesignToPixels(int designPixels) const override { return Scale(designPixels); }
    void PlaceControls(const std::vector<FitBox>& boxes) override;

private:
    friend struct win32::FormWindow;

    std::intptr_t WindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void closeRequested();
    void activated(bool byClick);
    void centreOnScreen();
    // Lays the form out again for the DPI of the monitor it is on now.
    void changeDpi(int dpi);
    void keepClientSize();

    bool m_placed = false;
    // Shown and not hidden since; unattended, the window itself stays hidden.
    bool m_shown = false;
    // Set while the controls take a new DPI's fonts and places: they are fitted once after.
    bool m_changingDpi = false;
    // The control that had the focus when the form was last deactivated.
    HWND__* m_focus = nullptr;
};

} // namespace zvu::vcl
