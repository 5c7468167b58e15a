#include "Zvuconf.h"

#include "SettingsFile.h"
#include "application.h"
#include "settings_names.h"
#include "text_codec.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

// The pictures live in a static library, so their resource must be registered by hand.
static void initZvuconfResources() {
    Q_INIT_RESOURCE(zvuconf);
}

namespace zvuconf {

namespace {

namespace names = zvu::settings;
using zvu::platform::fromQString;
using zvu::platform::toQString;

constexpr const char* kCommportDefault = "None";
constexpr const char* kBaudrateDefault = "None";
constexpr const char* kLastFileDefault = "orbs000n.ele";
constexpr const char* kPathKeplerDefault = "C:\\WISP\\KEPS\\";
constexpr const char* kNotLoaded = "(None)";

// Arial where it is installed, else a font with its metrics, else a condensed sans: the
// captions were fitted to Arial's widths, and a wider face cuts their ends off.
QFont arialFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont dialogFont() {
    QFont font(QStringLiteral("System"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    return font;
}

template <class Widget>
Widget* place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QGroupBox* groupBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const char* caption) {
    auto* box = place<QGroupBox>(parent, name, left, top, width, height);
    box->setTitle(toQString(caption));
    box->setFont(arialFont(13, true));
    return box;
}

QLabel* label(QWidget* parent, const char* name, int left, int top, int width, int height,
              const char* caption) {
    auto* text = place<QLabel>(parent, name, left, top, width, height);
    // Plain text keeps the runs of blanks that line the colons up.
    text->setTextFormat(Qt::PlainText);
    text->setText(toQString(caption));
    text->setFont(arialFont(13, false));
    return text;
}

// An edit remembers the bytes it was filled with, so a value the user leaves alone is saved
// exactly as it was read, even when it is no valid text in the locale's encoding.
constexpr const char* kFilledWith = "zvuFilledWith";

void fill(QLineEdit* line, const std::string& bytes) {
    line->setProperty(kFilledWith, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    line->setText(toQString(bytes));
}

std::string bytesOf(const QLineEdit* line) {
    const QByteArray filled = line->property(kFilledWith).toByteArray();
    return fromQString(line->text(), std::string_view(filled.constData(),
                                                      static_cast<std::size_t>(filled.size())));
}

QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width, int height,
                int pixelSize) {
    auto* line = place<QLineEdit>(parent, name, left, top, width, height);
    fill(line, kNotLoaded);
    line->setFont(arialFont(pixelSize, false));
    return line;
}

// A check box without a font of its own takes its group box's.
QCheckBox* checkBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const char* caption, bool ownFont) {
    auto* box = place<QCheckBox>(parent, name, left, top, width, height);
    box->setText(toQString(caption));
    if (ownFont)
        box->setFont(arialFont(13, false));
    return box;
}

// Neither button is a default button: Enter presses nothing.
QPushButton* button(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const char* caption, const QIcon& icon) {
    auto* push = place<QPushButton>(parent, name, left, top, width, height);
    push->setText(toQString(caption));
    push->setIcon(icon);
    push->setAutoDefault(false);
    push->setDefault(false);
    return push;
}

QIcon saveIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/zvuconf/save.xpm")), QIcon::Normal);
    icon.addPixmap(QPixmap(QStringLiteral(":/zvuconf/save_disabled.xpm")), QIcon::Disabled);
    return icon;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    initZvuconfResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(toQString("Zenivox Updater Configuration  1.10"));
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/zvuconf/zvuconf.xpm"))));
    setFont(dialogFont());
    setFixedSize(334, 383);

    GroupBox1 = groupBox(this, "GroupBox1", 8, 8, 313, 81, "Commport settings");
    Label1 = label(GroupBox1, "Label1", 48, 24, 98, 16, "Comm Port       :");
    Label2 = label(GroupBox1, "Label2", 48, 48, 96, 16, "Baud-rate         :");
    Commport = edit(GroupBox1, "Commport", 192, 16, 65, 23, 12);
    BaudRat = edit(GroupBox1, "BaudRat", 192, 48, 65, 23, 12);

    GroupBox2 = groupBox(this, "GroupBox2", 8, 96, 313, 57, "Rom version");
    Rom = checkBox(GroupBox2, "Rom", 48, 24, 213, 17, "Rom version higher then 3.30", false);

    GroupBox3 = groupBox(this, "GroupBox3", 8, 160, 137, 73, "Options");
    UpdKepler = checkBox(GroupBox3, "UpdKepler", 8, 24, 113, 17, "Update Keplers", true);
    UpdTime = checkBox(GroupBox3, "UpdTime", 8, 48, 97, 17, "Update Time", true);

    GroupBox4 = groupBox(this, "GroupBox4", 160, 160, 161, 73, "Last Keplerfile used");
    LastKep = edit(GroupBox4, "LastKep", 16, 32, 129, 24, 13);

    GroupBox5 = groupBox(this, "GroupBox5", 8, 248, 313, 73, "Path's");
    Label4 = label(GroupBox5, "Label4", 16, 32, 129, 16, "Path for Keplerfiles    :");
    Pathprog = edit(GroupBox5, "Pathprog", 160, 32, 137, 23, 12);

    BitBtn1 = button(this, "BitBtn1", 40, 336, 97, 33, "&Close",
                     QIcon(QPixmap(QStringLiteral(":/zvuconf/close.xpm"))));
    BitBtn2 = button(this, "BitBtn2", 192, 336, 89, 33, "&Save", saveIcon());

    setTabOrder(Commport, BaudRat);
    setTabOrder(BaudRat, Rom);
    setTabOrder(Rom, UpdKepler);
    setTabOrder(UpdKepler, UpdTime);
    setTabOrder(UpdTime, LastKep);
    setTabOrder(LastKep, Pathprog);
    setTabOrder(Pathprog, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(BitBtn2); });
}

void TForm1::FormActivate(QObject* /*Sender*/) {
    zvu::platform::runGuarded([this] {
        const names::SettingsFile ini(names::kFileName);
        fill(Commport,
             ini.ReadText(names::kSectionSettings, names::kKeyCommport, kCommportDefault));
        fill(BaudRat, ini.ReadText(names::kSectionSettings, names::kKeyBaudrate, kBaudrateDefault));
        Rom->setChecked(ini.ReadFlag(names::kSectionSettings, names::kKeyRom, false));
        UpdKepler->setChecked(ini.ReadFlag(names::kSectionOptions, names::kKeyKepler, false));
        UpdTime->setChecked(ini.ReadFlag(names::kSectionOptions, names::kKeyTime, false));
        fill(LastKep, ini.ReadText(names::kSectionFile, names::kKeyLastFile, kLastFileDefault));
        fill(Pathprog,
             ini.ReadText(names::kSectionFile, names::kKeyPathKepler, kPathKeplerDefault));
        Commport->setFocus();
    });
}

void TForm1::BitBtn2Click(QObject* /*Sender*/) {
    zvu::platform::runGuarded([this] {
        const names::SettingsFile ini(names::kFileName);
        ini.WriteText(names::kSectionSettings, names::kKeyCommport, bytesOf(Commport));
        ini.WriteText(names::kSectionSettings, names::kKeyBaudrate, bytesOf(BaudRat));
        ini.WriteFlag(names::kSectionSettings, names::kKeyRom, Rom->isChecked());
        ini.WriteFlag(names::kSectionOptions, names::kKeyKepler, UpdKepler->isChecked());
        ini.WriteFlag(names::kSectionOptions, names::kKeyTime, UpdTime->isChecked());
        ini.WriteText(names::kSectionFile, names::kKeyLastFile, bytesOf(LastKep));
        ini.WriteText(names::kSectionFile, names::kKeyPathKepler, bytesOf(Pathprog));
    });
}

void TForm1::activateOnce() {
    // Only the first activation loads; the flag is set first so that a box shown while
    // loading, which takes the activation away and gives it back, cannot load again.
    if (m_activated)
        return;
    m_activated = true;
    FormActivate(this);
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activateOnce();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // A click that activates the window reaches the clicked control before the window
    // system reports the activation. Load first, so the control then acts on the loaded
    // values: it keeps the focus and caret the click gives it, a check box toggles from its
    // loaded state.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress)
        activateOnce();
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed || event->spontaneous())
        return;
    m_placed = true;
    // Mouse events reach the window before any of its controls.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    QScreen* display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (display == nullptr)
        return;
    // move() places the frame, so centre the frame as far as the platform knows it yet.
    const QRect area = display->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

} // namespace zvuconf
