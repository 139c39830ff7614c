/*
 * Supplies an icon from the desktop theme or, failing that, paints one into a transparent pixmap.
 * The filled glyphs take their shape from outline and then get a mark painted on top, while the
 * close glyph is two crossed strokes. Colours are fixed when the pixmap is drawn, so callers must
 * ask again after a palette change.
 */
#include "announcements/ui/AnnouncementIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace spotlark {
namespace {

// The coordinates below are written for this 64 by 64 square; changing the size alone would crop
// or misplace the drawings.
constexpr int kCanvas = 64;

QPainterPath outline(AnnouncementGlyph glyph) {
    QPainterPath path;
    switch (glyph) {
        case AnnouncementGlyph::information:
            path.addEllipse(QRectF(2, 2, 60, 60));
            break;
        case AnnouncementGlyph::warning:
            path.addPolygon(QPolygonF({QPointF(32, 3), QPointF(62, 58), QPointF(2, 58)}));
            path.closeSubpath();
            break;
        case AnnouncementGlyph::error: {
            QPolygonF octagon;
            for (int corner = 0; corner < 8; ++corner) {
                // Starting at 22.5 degrees puts corners at 22.5, 67.5 and so on, which gives the
                // octagon a flat top and sides.
                const double angle = std::numbers::pi / 8 + corner * std::numbers::pi / 4;
                octagon << QPointF(32 + 31 * std::cos(angle), 32 + 31 * std::sin(angle));
            }
            path.addPolygon(octagon);
            path.closeSubpath();
            break;
        }
        case AnnouncementGlyph::close:
            // Empty path: drawGlyph strokes the cross and returns before it would call outline.
            break;
    }
    return path;
}

// The mark cut into the filled shape: an "i" for information, an "!" otherwise.
void drawMark(QPainter& painter, AnnouncementGlyph glyph, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (glyph == AnnouncementGlyph::information) {
        painter.drawEllipse(QPointF(32, 18), 5, 5);
        painter.drawRoundedRect(QRectF(27.5, 27, 9, 24), 3, 3);
        return;
    }
    // The triangle is narrow near its tip, so its mark starts lower: the bar spans 22 to 44 and
    // the dot ends at 57, just above the base at 58.
    const double top = glyph == AnnouncementGlyph::warning ? 22 : 15;
    painter.drawRoundedRect(QRectF(27.5, top, 9, 22), 3, 3);
    painter.drawEllipse(QPointF(32, top + 30), 5, 5);
}

QPixmap drawGlyph(AnnouncementGlyph glyph, const QPalette& palette) {
    QPixmap pixmap(kCanvas, kCanvas);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor foreground = palette.color(QPalette::WindowText);
    if (glyph == AnnouncementGlyph::close) {
        painter.setPen(QPen(foreground, 7, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(16, 16), QPointF(48, 48));
        painter.drawLine(QPointF(48, 16), QPointF(16, 48));
        return pixmap;
    }
    painter.fillPath(outline(glyph), foreground);
    // The mark is painted in the window background colour, not made transparent, so it looks cut
    // out only on that background.
    drawMark(painter, glyph, palette.color(QPalette::Window));
    return pixmap;
}

}  // namespace

QIcon announcementIcon(const QString& themeName, AnnouncementGlyph glyph, const QPalette& palette) {
    if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
    return QIcon(drawGlyph(glyph, palette));
}

}  // namespace spotlark
