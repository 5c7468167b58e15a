#pragma once

#include "FormSize.h"
#include "TWinControl.h"
#include "VclTypes.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace zvu::vcl {

namespace win32 {
struct FormWindow;
}

// A top-level window of a class of its own. The first form made while there is none is the
// application's main form, as the component library's first created form is: closing it
// ends the program.
class TForm : public TWinControl {
public:
    using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

    TForm();
    ~TForm() override;

    std::string Caption() const { return WindowBytes(); }
    void SetCaption(const std::string& caption) { SetWindowBytes(caption); }
    void SetBorderStyle(TFormBorderStyle style);
    void SetBorderIcons(TBorderIcons icons);
    // The size of the whole window, frame included.
    void SetWidth(int width);
    void SetHeight(int height);
    // The size inside the frame.
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    void SetPosition(TPosition position);
    // The window's icon, by resource name; the program's own icon where it has none of that
    // name.
    void SetIcon(const std::string& name);
    // The order in which Tab visits the controls, first to last.
    void SetTabOrder(std::initializer_list<TWinControl*> controls);

    void Show();
    void Hide();
    bool Visible() const;
    // In front of the other windows, and active.
    void BringToFront();
    void Close();

    static TForm* MainForm() { return s_mainForm; }

    // Fits the controls to their texts in the fonts in use: a control whose text is wider
    // than designed grows, pushing those to its right along, and the form grows with them
    // where they pass its edge. Where every text fits, everything stays as designed. The
    // controls call it when their texts, fonts or places change.
    void FitToText() override;

    // When the form becomes the application's active form: not when the user comes back to
    // it from another program. A click that activates it, on a control included, raises
    // this before the control acts on the click.
    TNotifyEvent OnActivate;
    // When the form is about to close; Action caNone keeps it open.
    TCloseEvent OnClose;
    // When the system's regional settings (date and time separators, say) have changed.
    TNotifyEvent OnSettingChange;

private:
    friend struct win32::FormWindow;

    std::intptr_t WindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void closeRequested();
    void activated(bool byClick);
    void applyFrame();
    void applySize();
    void centreOnScreen();
    void becomeActiveForm();

    static TForm* s_mainForm;
    static TForm* s_activeForm;

    TFormBorderStyle m_borderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons m_borderIcons;
    TPosition m_position = TPosition::poDesigned;
    // A size given with its frame is kept as such; a client size gets the frame added.
    FormSize m_size;
    bool m_placed = false;
    // What fitting the controls to their texts added to the designed client width.
    int m_extraWidth = 0;
    bool m_fitting = false;
    // The control that had the focus when the form was last deactivated.
    HWND__* m_focus = nullptr;
};

} // namespace zvu::vcl
