#include "vcl/CustomForm.h"

#include "platform/scope.h"
#include "vcl/application.h"

namespace zvu::vcl {

TForm* CustomForm::s_mainForm = nullptr;
CustomForm* CustomForm::s_activeForm = nullptr;

CustomForm::CustomForm(TForm* form, TObject* sender) : m_form(form), m_sender(sender) {
    if (s_mainForm == nullptr)
        s_mainForm = m_form;
}

CustomForm::~CustomForm() {
    if (s_mainForm == m_form)
        s_mainForm = nullptr;
    if (s_activeForm == this)
        s_activeForm = nullptr;
}

void CustomForm::SetBorderStyle(TFormBorderStyle style) {
    m_borderStyle = style;
    ApplyFrame();
}

void CustomForm::SetBorderIcons(TBorderIcons icons) {
    m_borderIcons = icons;
    ApplyFrame();
}

void CustomForm::SetWidth(int width) {
    m_size.SetWidth(width);
    ApplySize();
}

void CustomForm::SetHeight(int height) {
    m_size.SetHeight(height);
    ApplySize();
}

void CustomForm::SetClientWidth(int width) {
    m_size.SetClientWidth(width);
    ApplySize();
}

void CustomForm::SetClientHeight(int height) {
    m_size.SetClientHeight(height);
    ApplySize();
}

void CustomForm::FitToText() {
    // Placing the controls changes no text: a call it causes has nothing new to fit.
    if (m_fitting || !CanFitToText())
        return;
    int designed = 0;
    int width = 0;
    {
        const platform::ScopedValue<bool> fitting(m_fitting, true);
        std::vector<FitBox> boxes = DesignedControls();
        designed = DesignedClientWidth();
        // The room kept between a control that grew and the next, and to the edge it passed.
        width = fitToText(boxes, designed, DesignToPixels(4));
        PlaceControls(boxes);
    }
    if (width - designed != m_extraWidth) {
        m_extraWidth = width - designed;
        ApplySize();
    }
}

void CustomForm::BecomeActiveForm() {
    if (s_activeForm == this)
        return;
    // Set first, so that a box shown by the handler, which takes the activation away and
    // gives it back, does not raise the event again.
    s_activeForm = this;
    if (OnActivate)
        vcl::runGuarded([this] { OnActivate(m_sender); });
}

bool CustomForm::CloseQuery() {
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        vcl::runGuarded([this, &action] { OnClose(m_sender, action); });
    return action != TCloseAction::caNone;
}

void CustomForm::SettingChanged() {
    if (OnSettingChange)
        vcl::runGuarded([this] { OnSettingChange(m_sender); });
}

} // namespace zvu::vcl
