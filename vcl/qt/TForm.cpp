#include "TForm.h"

#include "TMemo.h"
#include "vcl/application.h"
#include "vcl/qt/qt_control.h"
#include "vcl/qt/sight.h"
#include "vcl/qt/text_codec.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace zvu::vcl {

namespace {

int neededWidth(QWidget& control) {
    if (auto* memo = dynamic_cast<TMemo*>(&control))
        return memo->NeededWidth();
    if (qobject_cast<QLabel*>(&control) != nullptr || qobject_cast<QCheckBox*>(&control) != nullptr)
        return control.sizeHint().width();
    if (auto* box = qobject_cast<QGroupBox*>(&control))
        return box->minimumSizeHint().width();
    return 0;
}

// The controls placed in parent by their design, in the order the layout's boxes have them.
std::vector<QWidget*> designedControls(const QWidget& parent) {
    std::vector<QWidget*> controls;
    for (QObject* child : parent.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control != nullptr && !control->isWindow() && qt::designedBounds(*control))
            controls.push_back(control);
    }
    return controls;
}

std::vector<FitBox> collect(const QWidget& parent) {
    std::vector<FitBox> boxes;
    for (QWidget* control : designedControls(parent)) {
        const QRect designed = *qt::designedBounds(*control);
        FitBox box;
        box.left = designed.x();
        box.top = designed.y();
        box.width = designed.width();
        box.height = designed.height() > 0 ? designed.height() : control->height();
        box.neededWidth = neededWidth(*control);
        if (qobject_cast<QGroupBox*>(control) != nullptr)
            box.inside = collect(*control);
        boxes.push_back(std::move(box));
    }
    return boxes;
}

void place(const QWidget& parent, const std::vector<FitBox>& boxes) {
    const std::vector<QWidget*> controls = designedControls(parent);
    for (std::size_t i = 0; i < controls.size() && i < boxes.size(); ++i) {
        const FitBox& box = boxes[i];
        controls[i]->setGeometry(box.fitLeft, box.top, box.fitWidth, box.height);
        place(*controls[i], box.inside);
    }
}

} // namespace

TForm::TForm() : Control(nullptr), CustomForm(this, this) {}

void TForm::ApplyCaption() {
    setWindowTitle(vcl::toQString(Caption()));
}

void TForm::SetIcon(const std::string& name) {
    // Decoding the picture is wasted where no screen shows it.
    if (!qt::windowsReachAScreen())
        return;
    setWindowIcon(QIcon(qt::picture(name)));
}

void TForm::Show() {
    // Without a screen the form is shown to the program (visible, its events delivered) but
    // never drawn, not even into its backing store.
    if (!qt::windowsReachAScreen()) {
        setAttribute(Qt::WA_DontShowOnScreen);
        setUpdatesEnabled(false);
    }
    show();
}

void TForm::SetTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous != nullptr)
            setTabOrder(previous, control);
        previous = control;
    }
}

void TForm::BringToFront() {
    raise();
    activateWindow();
}

void TForm::ApplyFrame() {
    using Style = TFormBorderStyle;
    Qt::WindowFlags flags;
    switch (BorderStyle()) {
    case Style::bsDialog:
        flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case Style::bsToolWindow:
    case Style::bsSizeToolWin:
        flags = Qt::Tool;
        break;
    case Style::bsNone:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case Style::bsSingle:
    case Style::bsSizeable:
        flags = Qt::Window;
        if (!BorderIcons().systemMenu || !BorderIcons().minimize || !BorderIcons().maximize) {
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (BorderIcons().systemMenu)
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (BorderIcons().minimize)
                flags |= Qt::WindowMinimizeButtonHint;
            if (BorderIcons().maximize)
                flags |= Qt::WindowMaximizeButtonHint;
        }
        break;
    }
    setWindowFlags(flags);
    ApplySize();
}

QSize TForm::frameEstimate() const {
    // Frames as the original platform draws them at 96 dpi: a border of 3 (fixed) or 4
    // (sizeable) pixels on each side, a caption of 19 (normal) or 18 (narrow) pixels.
    switch (BorderStyle()) {
    case TFormBorderStyle::bsNone:
        return {0, 0};
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsDialog:
        return {6, 25};
    case TFormBorderStyle::bsSizeable:
        return {8, 27};
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
        return {8, 26};
    }
    return {0, 0};
}

QSize TForm::designedClientSize() const {
    const QSize frame = frameEstimate();
    const std::optional<int> outerWidth = Size().OuterWidth();
    const std::optional<int> outerHeight = Size().OuterHeight();
    return {outerWidth ? *outerWidth - frame.width() : Size().ClientWidth(),
            outerHeight ? *outerHeight - frame.height() : Size().ClientHeight()};
}

bool TForm::CanFitToText() const {
    // Fitting measures texts, which loads fonts: worth it only where someone sees them.
    return qt::windowsReachAScreen();
}

std::vector<FitBox> TForm::DesignedControls() {
    return collect(*this);
}

int TForm::DesignedClientWidth() const {
    return designedClientSize().width();
}

void TForm::PlaceControls(const std::vector<FitBox>& boxes) {
    place(*this, boxes);
}

void TForm::ApplySize() {
    const QSize client = designedClientSize();
    const int width = client.width() + ExtraWidth();
    const int height = client.height();
    const bool sizeable = BorderStyle() == TFormBorderStyle::bsSizeable ||
                          BorderStyle() == TFormBorderStyle::bsSizeToolWin;
    if (sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
}

void TForm::centreOnScreen() {
    QScreen* display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (display == nullptr)
        return;
    // move() places the frame. Until the window manager has framed the window its frame is
    // not known: take the estimate, except where no frame is ever drawn.
    QSize outer = frameGeometry().size();
    if (outer == size() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        outer += frameEstimate();
    const QRect area = display->availableGeometry();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        BecomeActiveForm();
    else if (event->type() == QEvent::LocaleChange)
        SettingChanged();
}

void TForm::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // Qt ends the program when its last window closes, but a tool window does not count:
    // the main form ends it here.
    if (IsMainForm())
        vcl::requestQuit();
    QWidget::closeEvent(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    // A click that activates the window reaches the clicked control before the window
    // system reports the activation. Activate first, so the control then acts on what the
    // handler did: an edit keeps the focus and caret the click gives it, a check box
    // toggles from the state the handler loaded.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress)
        BecomeActiveForm();
    return QWidget::eventFilter(watched, event);
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed || event->spontaneous())
        return;
    m_placed = true;
    // The fonts are those of the screen it shows on now.
    FitToText();
    // Mouse events reach the window before any of its controls.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    if (Position() == TPosition::poScreenCenter)
        centreOnScreen();
}

} // namespace zvu::vcl
