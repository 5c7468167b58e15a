#pragma once

#include "TComponent.h"
#include "vcl/ControlState.h"
#include "vcl/FitLayout.h"
#include "vcl/VclTypes.h"

#include <optional>
#include <string>
#include <vector>

// The system's handle types, declared as <windows.h> declares them, so that the forms do not
// see the system headers and their macros.
struct HWND__;
struct HDC__;
struct HBRUSH__;

namespace zvu::vcl {

// What every control and form is: one native window, owned by this object and destroyed with
// it (after the controls inside it). Geometry is given in pixels at 96 dpi and scaled by its
// form's DPI, that of the monitor the form is on. The designer's name is the window's "zvu.name"
// property (a global atom), so other programs, tests included, find the window by it. Each control
// also has an id on its form (GetDlgCtrlID): 100 for the first control made on the form, counting
// up in the order they are made, through group boxes too; the ids below 100 (IDOK, IDCANCEL, ...)
// stay free, so Enter and Esc, which the dialog keys send as IDOK and IDCANCEL, reach no control.
class TWinControl : public TComponent, public ControlState {
public:
    ~TWinControl() override;

    HWND__* Handle() const { return m_handle; }
    // The id on its form; 0 for a form.
    unsigned ControlId() const { return m_controlId; }
    TWinControl* Parent() const { return m_parent; }
    // Its own font, or without one its parent's (it follows the parent's changes).
    const TFont& Font() const;
    void SetFocus();

    // The control a window handle belongs to, if any.
    static TWinControl* FromHandle(HWND__* window);

    // The controls made inside this one, oldest first.
    const std::vector<TWinControl*>& Controls() const { return m_controls; }
    // Where the designer put it, in the system's pixels, with what its text needs and the
    // controls inside it, for fitting them to their texts (FitLayout).
    FitBox DesignedBox() const;
    // Takes the place the fitting gave it, and gives the controls inside theirs.
    void PlaceFitted(const FitBox& box);
    // A form fits its controls to their texts again (when a text, a font or a place changed).
    virtual void FitToText() {}
    // The dots per inch its form is laid out for.
    int Dpi() const;

    // What the parent window is told about this control.
    virtual void Command(unsigned code);
    // The brush (and the colours set on dc) of a control that paints itself in other than
    // the system's colours; nullptr for the system's.
    virtual HBRUSH__* ControlColor(HDC__* dc);

protected:
    explicit TWinControl(TWinControl* AParent);
    void ApplyName() override;
    void ApplyBounds() override;
    void ApplyFont() override;
    // Makes a child window of a system class in the parent; the control owns it from then on.
    void CreateChild(const char* windowClass, unsigned long style, unsigned long exStyle);
    // Takes a window of its own making (a form's).
    void Attach(HWND__* window);
    virtual void FontChanged() {}
    // Its form now has another DPI: what it made for the old one (pictures) is made again.
    virtual void DpiChanged() {}
    // A form: the DPI it is laid out for from now on (0: the system's).
    void SetDpi(int dpi) { m_dpi = dpi; }
    // Lays the control out again for its form's DPI: its font, its pictures and its place,
    // then the same for the controls inside it.
    void LayOutForDpi();
    // The width its text needs in its font, in the system's pixels; 0 for none.
    virtual int NeededWidth() const { return 0; }
    // A label that takes the size of its caption has no designed width.
    virtual bool SizesToCaption() const { return false; }
    // Asks the form to fit its controls to their texts again.
    void Refit();
    // The width of text in this control's font, in the system's pixels.
    int TextWidth(const std::string& text) const;
    int Scale(int designPixels) const;
    // The id the next control made on this control's form gets.
    unsigned NextControlId();
    // The window text in the ANSI code page.
    std::string WindowBytes() const;
    void SetWindowBytes(const std::string& text);

private:
    // Gives the window its font, and the controls inside without one of their own.
    void sendFont();

    HWND__* m_handle = nullptr;
    TWinControl* m_parent = nullptr;
    std::vector<TWinControl*> m_controls;
    unsigned short m_nameAtom = 0;
    unsigned m_controlId = 0;
    unsigned m_nextControlId = 100; // used on a form only
    int m_dpi = 0;                  // used on a form only
};

} // namespace zvu::vcl
