#pragma once

// What the Qt backend's controls share: their names, fonts, colours and pictures.

#include "VclTypes.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace zvu::vcl::qt {

void setName(QObject& object, const std::string& name);
std::string nameOf(const QObject& object);

// The designed font, with faces of similar metrics behind the ones named where a Linux
// desktop lacks them.
QFont toQFont(const TFont& font);
// Sets the font and, unless it is the system's text colour, the colour of its text.
void applyFont(QWidget& widget, const TFont& font);

QColor toQColor(TColor color, const QWidget& widget);

// A picture of the program or of this library, by resource name ("save", "close").
QPixmap picture(const std::string& name);

// Places a control where the designer put it (a width of 0: a label that takes its
// caption's size), and lets its form fit its controls to their texts again.
void place(QWidget& control, const QRect& designed);
// Where the designer put it; nothing for a control placed otherwise.
std::optional<QRect> designedBounds(const QWidget& control);
// After a change of a text or a font: the form fits its controls to their texts again.
void refit(QWidget& control);

} // namespace zvu::vcl::qt
