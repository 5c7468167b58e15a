#pragma once

#include <QFont>
#include <QIcon>
#include <QSize>

class QWidget;

namespace zvupdate {

// The forms' font, "MS Sans Serif" 8 pt; a system without it gets the nearest sans font.
QFont designFont();

// Moves a top-level window so that its frame, of about outerSize, is centred on its screen.
void centreOnScreen(QWidget& window, QSize outerSize);

// The icon of the main and the time window, drawn here so that no image files ship.
QIcon updaterIcon();

} // namespace zvupdate
