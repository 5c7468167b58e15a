#include "form_style.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace zvupdate {

QFont designFont() {
    // The labels were placed for this face's narrow widths; where it is missing, a face with
    // similar widths, or a condensed sans, keeps captions and values from running together.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void centreOnScreen(QWidget& window, QSize outerSize) {
    QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // move() places the frame's top-left corner.
    window.move(area.x() + (area.width() - outerSize.width()) / 2,
                area.y() + (area.height() - outerSize.height()) / 2);
}

QIcon updaterIcon() {
    // A box with an orbit and a satellite on it.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRoundedRect(QRectF(6, 14, 20, 14), 2, 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 128, 0), 1.5));
    painter.drawEllipse(QRectF(2, 3, 28, 12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 0, 0));
    painter.drawEllipse(QRectF(23, 4, 6, 6));
    painter.end();
    return QIcon(pixmap);
}

} // namespace zvupdate
