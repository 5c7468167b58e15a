#include "TForm.h"

#include "FitLayout.h"
#include "TMemo.h"
#include "application.h"
#include "qt_control.h"
#include "text_codec.h"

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

// The space kept between a control that grew and the next, and to the edge it passed.
constexpr int kFitGap = 4;

// The widgets behind the boxes of the layout, in the same tree.
struct Placed {
    QWidget* widget = nullptr;
    std::vector<Placed> inside;
};

int neededWidth(QWidget& control) {
    if (auto* memo = dynamic_cast<TMemo*>(&control))
        return memo->NeededWidth();
    if (qobject_cast<QLabel*>(&control) != nullptr || qobject_cast<QCheckBox*>(&control) != nullptr)
        return control.sizeHint().width();
    if (auto* box = qobject_cast<QGroupBox*>(&control))
        return box->minimumSizeHint().width();
    return 0;
}

void collect(QWidget& parent, std::vector<FitBox>& boxes, std::vector<Placed>& placed) {
    for (QObject* child : parent.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control == nullptr || control->isWindow())
            continue;
        const std::optional<QRect> bounds = qt::designedBounds(*control);
        if (!bounds)
            continue;
        const QRect& designed = *bounds;
        FitBox box;
        box.left = designed.x();
        box.top = designed.y();
        box.width = designed.width();
        box.height = designed.height() > 0 ? designed.height() : control->height();
        box.neededWidth = neededWidth(*control);
        Placed widget;
        widget.widget = control;
        if (qobject_cast<QGroupBox*>(control) != nullptr)
            collect(*control, box.inside, widget.inside);
        boxes.push_back(std::move(box));
        placed.push_back(std::move(widget));
    }
}

void applyFit(const std::vector<FitBox>& boxes, const std::vector<Placed>& placed) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const FitBox& box = boxes[i];
        placed[i].widget->setGeometry(box.fitLeft, box.top, box.fitWidth, box.height);
        applyFit(box.inside, placed[i].inside);
    }
}

} // namespace

TForm* TForm::s_mainForm = nullptr;
TForm* TForm::s_activeForm = nullptr;

TForm::TForm() : QWidget(nullptr) {
    if (s_mainForm == nullptr)
        s_mainForm = this;
}

TForm::~TForm() {
    if (s_mainForm == this)
        s_mainForm = nullptr;
    if (s_activeForm == this)
        s_activeForm = nullptr;
}

std::string TForm::Name() const {
    return qt::nameOf(*this);
}

void TForm::SetName(const std::string& name) {
    qt::setName(*this, name);
}

std::string TForm::Caption() const {
    return platform::fromQString(windowTitle());
}

void TForm::SetCaption(const std::string& caption) {
    setWindowTitle(platform::toQString(caption));
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    m_borderStyle = style;
    applyFrame();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    m_borderIcons = icons;
    applyFrame();
}

void TForm::SetWidth(int width) {
    m_size.SetWidth(width);
    applySize();
}

void TForm::SetHeight(int height) {
    m_size.SetHeight(height);
    applySize();
}

void TForm::SetClientWidth(int width) {
    m_size.SetClientWidth(width);
    applySize();
}

void TForm::SetClientHeight(int height) {
    m_size.SetClientHeight(height);
    applySize();
}

void TForm::SetPosition(TPosition position) {
    m_position = position;
}

void TForm::SetFont(const TFont& font) {
    qt::applyFont(*this, font);
    FitToText();
}

void TForm::SetIcon(const std::string& name) {
    setWindowIcon(QIcon(qt::picture(name)));
}

void TForm::SetTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous != nullptr)
            setTabOrder(previous, control);
        previous = control;
    }
}

void TForm::Show() {
    show();
}

void TForm::Hide() {
    hide();
}

void TForm::BringToFront() {
    raise();
    activateWindow();
}

void TForm::Close() {
    close();
}

void TForm::applyFrame() {
    using Style = TFormBorderStyle;
    Qt::WindowFlags flags;
    switch (m_borderStyle) {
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
        if (!m_borderIcons.systemMenu || !m_borderIcons.minimize || !m_borderIcons.maximize) {
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (m_borderIcons.systemMenu)
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (m_borderIcons.minimize)
                flags |= Qt::WindowMinimizeButtonHint;
            if (m_borderIcons.maximize)
                flags |= Qt::WindowMaximizeButtonHint;
        }
        break;
    }
    setWindowFlags(flags);
    applySize();
}

QSize TForm::frameEstimate() const {
    // Frames as the original platform draws them at 96 dpi: a border of 3 (fixed) or 4
    // (sizeable) pixels on each side, a caption of 19 (normal) or 18 (narrow) pixels.
    switch (m_borderStyle) {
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
    const std::optional<int> outerWidth = m_size.OuterWidth();
    const std::optional<int> outerHeight = m_size.OuterHeight();
    return {outerWidth ? *outerWidth - frame.width() : m_size.ClientWidth(),
            outerHeight ? *outerHeight - frame.height() : m_size.ClientHeight()};
}

void TForm::FitToText() {
    std::vector<FitBox> boxes;
    std::vector<Placed> placed;
    collect(*this, boxes, placed);
    const int designedWidth = designedClientSize().width();
    const int width = fitToText(boxes, designedWidth, kFitGap);
    applyFit(boxes, placed);
    if (width - designedWidth != m_extraWidth) {
        m_extraWidth = width - designedWidth;
        applySize();
    }
}

void TForm::applySize() {
    const QSize client = designedClientSize();
    const int width = client.width() + m_extraWidth;
    const int height = client.height();
    const bool sizeable = m_borderStyle == TFormBorderStyle::bsSizeable ||
                          m_borderStyle == TFormBorderStyle::bsSizeToolWin;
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

void TForm::becomeActiveForm() {
    if (s_activeForm == this)
        return;
    // Set first, so that a box shown by the handler, which takes the activation away and
    // gives it back, does not raise the event again.
    s_activeForm = this;
    if (OnActivate)
        OnActivate(this);
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        becomeActiveForm();
    else if (event->type() == QEvent::LocaleChange && OnSettingChange)
        OnSettingChange(this);
}

void TForm::closeEvent(QCloseEvent* event) {
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    // Qt ends the program when its last window closes, but a tool window does not count:
    // the main form ends it here.
    if (this == s_mainForm)
        platform::requestQuit();
    QWidget::closeEvent(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    // A click that activates the window reaches the clicked control before the window
    // system reports the activation. Activate first, so the control then acts on what the
    // handler did: an edit keeps the focus and caret the click gives it, a check box
    // toggles from the state the handler loaded.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress)
        becomeActiveForm();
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
    if (m_position == TPosition::poScreenCenter)
        centreOnScreen();
}

} // namespace zvu::vcl
