#pragma once

// What the Qt backend's controls share: their names, fonts, colours and pictures.

#include "VclTypes.h"

#include <QColor>
#include <QFont>
#include <QIcon>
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

} // namespace zvu::vcl::qt
