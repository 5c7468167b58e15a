#pragma once

#include "vcl/CustomForm.h"
#include "vcl/qt/qt_control.h"

#include <QWidget>
#include <initializer_list>
#include <string>
#include <vector>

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

protected:
    void ApplyCaption() override;
    void ApplyFrame() override;
    void ApplySize() override;
    bool CanFitToText() const override;
    std::vector<FitBox> DesignedControls() override;
    int DesignedClientWidth() const override;
    // Qt scales by itself.
    int DesignToPixels(int designPixels) const override { return designPixels; }
    void PlaceControls(const std::vector<FitBox>& boxes) override;

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QSize frameEstimate() const;
    QSize designedClientSize() const;
    void centreOnScreen();

    bool m_placed = false;
};

} // namespace zvu::vcl
