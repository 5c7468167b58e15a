#include "vcl/qt/qt_control.h"

#include "TForm.h"
#include "vcl/qt/sight.h"
#include "vcl/qt/text_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace zvu::vcl::qt {

namespace {

// The captions were fitted to these faces' narrow widths; where they are missing, a face
// with the same widths, or a condensed sans, keeps captions and values from running
// together or losing their ends.
QStringList substitutes(const std::string& family) {
    if (family == "MS Sans Serif")
        return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans Condensed")};
    if (family == "Arial")
        return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                QStringLiteral("DejaVu Sans Condensed")};
    return {};
}

} // namespace

void setName(QObject& object, const std::string& name) {
    object.setObjectName(QString::fromStdString(name));
}

QFont toQFont(const TFont& font) {
    QStringList families;
    for (const std::string& family : font.families)
        families << vcl::toQString(family);
    for (const std::string& family : font.families)
        for (const QString& substitute : substitutes(family))
            if (!families.contains(substitute))
                families << substitute;
    QFont result;
    result.setFamilies(families);
    result.setStyleHint(QFont::SansSerif);
    if (font.height > 0)
        result.setPixelSize(font.height);
    result.setBold(font.bold);
    return result;
}

void applyFont(QWidget& widget, const TFont& font) {
    widget.setFont(toQFont(font));
    if (font.color == TColor::clWindowText)
        return;
    QPalette palette = widget.palette();
    const QColor color = toQColor(font.color, widget);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

QColor toQColor(TColor color, const QWidget& widget) {
    switch (color) {
    case TColor::clWindowText:
        return widget.palette().color(QPalette::WindowText);
    case TColor::clWindow:
        return widget.palette().color(QPalette::Base);
    case TColor::clBtnFace:
        return widget.palette().color(QPalette::Button);
    case TColor::clBlack:
        return Qt::black;
    }
    return Qt::black;
}

namespace {

constexpr const char* kDesignedProperty = "zvu.designed";

} // namespace

void place(QWidget& control, const QRect& designed) {
    control.setProperty(kDesignedProperty, designed);
    control.setGeometry(designed.x(), designed.y(),
                        designed.width() > 0 ? designed.width() : control.width(),
                        designed.height());
    refit(control);
}

std::optional<QRect> designedBounds(const QWidget& control) {
    const QVariant designed = control.property(kDesignedProperty);
    if (!designed.isValid())
        return std::nullopt;
    return designed.toRect();
}

void refit(QWidget& control) {
    if (auto* form = dynamic_cast<TForm*>(control.window()))
        form->FitToText();
}

QPixmap picture(const std::string& name) {
    // The programs' and the library's pictures are compiled in as resources under one prefix,
    // each named with its format: a name without one would make Qt load every image plugin to
    // find out what the picture is.
    static const QStringList pictures =
        QDir(QStringLiteral(":/pictures")).entryList(QDir::Files | QDir::NoDotAndDotDot);
    const QString wanted = QString::fromStdString(name);
    for (const QString& file : pictures)
        if (QFileInfo(file).completeBaseName() == wanted)
            return QPixmap(QStringLiteral(":/pictures/") + file);
    return {};
}

} // namespace zvu::vcl::qt
