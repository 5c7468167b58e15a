#pragma once

#include "CustomForm.h"
#include "qt_control.h"

#include <QWidget>
#include <initializer_list>
#include <string>

namespace zvu::vcl {

// The form of CustomForm on a top-level QWidget. An outer size is taken through the frame
// the platform draws for the border style, estimated until the window is shown.
class TForm : public qt::Control<QWidget>, public CustomForm {
public:
    TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    void SetIcon(const std::string& name) override;
    void SetTabOrder(std::initializer_list<TWinControl*> controls) override;

    void Show() override;
    void Hide() override { hide(); }
    bool Visible() const override { return isVisible(); }
    void BringToFront() override;
    void Close() override { close(); }

    void FitToText() override;

protected:
    void ApplyCaption() override;
    void ApplyFrame() override;
    void ApplySize() override;

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QSize frameEstimate() const;
    QSize designedClientSize() const;
    void centreOnScreen();

    bool m_placed = false;
    // What fitting the controls to their texts added to the designed client width.
    int m_extraWidth = 0;
};

} // namespace zvu::vcl
