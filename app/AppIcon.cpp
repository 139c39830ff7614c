/*
 * Draws the application icon separately for each size instead of scaling one picture, with
 * measures set as fractions of the side.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QtMath>

#include "render/CursorShapeView.h"

namespace spotlark {
namespace {

QPixmap drawIcon(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // An arrow whose tip sits a little inside the top-left quarter, rays fanning out behind it.
    const double tipX = side * 0.38;
    const double tipY = side * 0.34;
    // The line width grows with the side, from about 1.1 pixels at 16 to 18.3 at 256, and never
    // drops below 1.
    QPen ray(QColor(0x35, 0x84, 0xe4), std::max(1.0, side / 14.0), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(ray);
    // The y axis points down, so these angles aim left, up-left and up, away from the arrow's
    // body.
    for (int degrees : {200, 245, 290}) {
        const double angle = qDegreesToRadians(double(degrees));
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(QPointF(tipX, tipY) + direction * side * 0.12,
                         QPointF(tipX, tipY) + direction * side * 0.30);
    }
    CursorShapeView arrow(QSizeF(side * 0.42, side * 0.63));
    // Moves the origin to the tip, where the rays also start, before the arrow is drawn.
    painter.translate(tipX, tipY);
    arrow.draw(painter);
    return pixmap;
}

}  // namespace

QIcon appIcon() {
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addPixmap(drawIcon(side));
    return icon;
}

}  // namespace spotlark
