/*
 * Loads the SVG from the Qt resources and paints it into transparent squares; a file that cannot
 * be opened gives empty bytes, and so blank pixmaps.
 */
#include "panel/AppIcon.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace spotlark {

QByteArray appIconSvg() {
    QFile file(QStringLiteral(":/spotlark/icons/spotlark.svg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QIcon iconFromSvg(const QByteArray& svg) {
    QSvgRenderer renderer(svg);
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 96, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon appIcon() { return iconFromSvg(appIconSvg()); }

}  // namespace spotlark
