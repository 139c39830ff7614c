/*
 * The icon theme is asked first and a hit returns at once; otherwise each size gets its own
 * transparent pixmap, all gathered in one QIcon. The palette's colour is painted in, so a later
 * palette change needs a new call.
 */
#include "panel/MenuIcon.h"

#include <QPainter>
#include <QPixmap>

namespace spotlark {

QIcon menuIcon(const QPalette& palette) {
    const QString themeName = QStringLiteral("open-menu");
    if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal line = std::max(1.5, side / 10.0);
        painter.setPen(QPen(palette.color(QPalette::WindowText), line, Qt::SolidLine, Qt::RoundCap));
        for (int row = 0; row < 3; ++row) {
            // Rows lie symmetrically around the middle: 4.48, 8 and 11.52 for a side of 16.
            const qreal y = side * (0.28 + row * 0.22);
            painter.drawLine(QPointF(side * 0.18, y), QPointF(side * 0.82, y));
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace spotlark
