/*
 * Renders one SVG into a separate transparent pixmap per size, building the icon anew on each
 * call.
 */
#include "panel/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace spotlark {

QIcon appIcon() {
    QSvgRenderer renderer(QStringLiteral(":/spotlark/icons/spotlark.svg"));
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 96, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Painting must end before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace spotlark
