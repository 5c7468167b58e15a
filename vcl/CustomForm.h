#pragma once

#include "TWinControl.h"
#include "vcl/CaptionState.h"
#include "vcl/Events.h"
#include "vcl/FitLayout.h"
#include "vcl/FormSize.h"
#include "vcl/VclTypes.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace zvu::vcl {

class TForm;

// What a form is on every backend: its frame, size and position as given, its events, and
// the rule that the first form made while there is none is the application's main form, as
// the component library's first created form is (closing it ends the program). The setters
// store the value, then the backend applies it to its window.
class CustomForm : public CaptionState {
public:
    ~CustomForm() override;

    void SetBorderStyle(TFormBorderStyle style);
    void SetBorderIcons(TBorderIcons icons);
    // The size of the whole window, frame included.
    void SetWidth(int width);
    void SetHeight(int height);
    // The size inside the frame.
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // poScreenCenter: centred on its screen when first shown.
    void SetPosition(TPosition position) { m_position = position; }
    // The window's icon, by resource name.
    virtual void SetIcon(const std::string& name) = 0;
    // The order in which Tab visits the controls, first to last.
    virtual void SetTabOrder(std::initializer_list<TWinControl*> controls) = 0;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // In front of the other windows, and active.
    virtual void BringToFront() = 0;
    virtual void Close() = 0;

    // Fits the controls to their texts in the fonts in use: a control whose text is wider
    // than designed grows, pushing those to its right along, and the form grows with them
    // where they pass its edge. Where every text fits, everything stays as designed. The
    // controls call it when their texts, fonts or places change; while it places them, or
    // where the backend cannot fit, it does nothing.
    void FitToText();

    // The first form made while there was none, while it lives.
    static TForm* MainForm() { return s_mainForm; }

    // When the form becomes the application's active form: not when the user comes back to
    // it from another program. A click that activates it, on a control included, raises
    // this before the control acts on the click.
    TNotifyEvent OnActivate;
    // When the form is about to close; Action caNone keeps it open.
    TCloseEvent OnClose;
    // When the system's regional settings (date and time separators, say) have changed.
    TNotifyEvent OnSettingChange;

protected:
    // form and sender: the backend's TForm that this is.
    CustomForm(TForm* form, TObject* sender);

    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    TPosition Position() const { return m_position; }
    const FormSize& Size() const { return m_size; }
    bool IsMainForm() const { return s_mainForm == m_form; }

    // The frame (border style or icons) changed; the backend also applies the size again.
    virtual void ApplyFrame() = 0;
    // Applies the size given, its client width widened by ExtraWidth().
    virtual void ApplySize() = 0;

    // What fitting the controls to their texts added to the designed client width.
    int ExtraWidth() const { return m_extraWidth; }

    // The backend's part of FitToText. Whether fitting is worth it now (it measures texts in
    // fonts, which only a window on a screen has).
    virtual bool CanFitToText() const = 0;
    // The form's controls as designed, in the backend's pixels, with what their texts need.
    virtual std::vector<FitBox> DesignedControls() = 0;
    // The client width the form was designed with, in the backend's pixels.
    virtual int DesignedClientWidth() const = 0;
    // Design pixels (96 dpi) in the backend's.
    virtual int DesignToPixels(int designPixels) const = 0;
    // Gives the controls the places of boxes, which DesignedControls made.
    virtual void PlaceControls(const std::vector<FitBox>& boxes) = 0;

    // The form became the application's active form: OnActivate, unless it already was.
    void BecomeActiveForm();
    // Asks OnClose whether the form closes (the default is to hide it).
    bool CloseQuery();
    // The system's regional settings changed: OnSettingChange.
    void SettingChanged();

private:
    static TForm* s_mainForm;
    static CustomForm* s_activeForm;

    TForm* m_form;
    TObject* m_sender;
    TFormBorderStyle m_borderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons m_borderIcons;
    TPosition m_position = TPosition::poDesigned;
    FormSize m_size;
    int m_extraWidth = 0;
    bool m_fitting = false;
};

} // namespace zvu::vcl
