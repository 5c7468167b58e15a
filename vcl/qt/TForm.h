#pragma once

#include "FormSize.h"
#include "TObject.h"
#include "VclTypes.h"

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace zvu::vcl {

// A top-level window. The first form made while there is none is the application's main
// form, as the component library's first created form is: closing it ends the program.
class TForm : public QWidget {
public:
    using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

    TForm();
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    std::string Name() const;
    void SetName(const std::string& name);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetBorderStyle(TFormBorderStyle style);
    void SetBorderIcons(TBorderIcons icons);
    // The size of the whole window, frame included (the frame as the platform draws it for
    // the border style, estimated until the window is shown).
    void SetWidth(int width);
    void SetHeight(int height);
    // The size inside the frame.
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    void SetPosition(TPosition position);
    void SetFont(const TFont& font);
    // The window's icon, by resource name.
    void SetIcon(const std::string& name);
    // The order in which Tab visits the controls, first to last.
    void SetTabOrder(std::initializer_list<QWidget*> controls);

    void Show();
    void Hide();
    bool Visible() const { return isVisible(); }
    // In front of the other windows, and active.
    void BringToFront();
    void Close();

    static TForm* MainForm() { return s_mainForm; }

    // Fits the controls to their texts in the fonts in use: a control whose text is wider
    // than designed grows, pushing those to its right along, and the form grows with them
    // where they pass its edge. Where every text fits, everything stays as designed. The
    // controls call it when their texts, fonts or places change.
    void FitToText();

    // When the form becomes the application's active form: not when the user comes back to
    // it from another program. A click that activates it, on a control included, raises
    // this before the control acts on the click.
    TNotifyEvent OnActivate;
    // When the form is about to close; Action caNone keeps it open.
    TCloseEvent OnClose;
    // When the system's regional settings (date and time separators, say) have changed.
    TNotifyEvent OnSettingChange;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyFrame();
    void applySize();
    QSize frameEstimate() const;
    QSize designedClientSize() const;
    void centreOnScreen();
    void becomeActiveForm();

    static TForm* s_mainForm;
    static TForm* s_activeForm;

    TFormBorderStyle m_borderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons m_borderIcons;
    TPosition m_position = TPosition::poDesigned;
    // A size given with its frame is turned into a client size by the frame's estimate.
    FormSize m_size;
    bool m_placed = false;
    // What fitting the controls to their texts added to the designed client width.
    int m_extraWidth = 0;
};

} // namespace zvu::vcl
