#include "render/CursorCrosshairRingView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "render/AccentColor.h"
#include "render/CursorRingView.h"
#include "render/PainterStateGuard.h"
#include "render/StyleGeometry.h"

namespace spotlark {
namespace {

constexpr double kDotOutlineWidth = 1.5;  // fixed, at every scale
constexpr double kTickOutlineExtra = 1.5;

}  // namespace

std::optional<QByteArray> CursorCrosshairRingView::pictureKey() const {
    return "crosshair " + QByteArray::number(accentColor().rgba());
}

void CursorCrosshairRingView::draw(QPainter& painter) const {
    const CrosshairGeometry geometry = crosshairGeometry(bounds());
    const QColor accent = accentColor();

    PainterStateGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing, isAntialiased());
    paintRing(painter, geometry.ring, accent);

    // Four separate segments, each from the ring's centre line inwards (y grows downwards).
    // Zero-length ticks (no ring rectangle) would draw nothing with butt caps; skip them.
    if (geometry.tickLength > 0) {
        const double cx = geometry.centre.x();
        const double cy = geometry.centre.y();
        const double halfWidth = geometry.ringWidth / 2;
        const double halfHeight = geometry.ringHeight / 2;
        const double length = geometry.tickLength;
        QPainterPath ticks;
        ticks.moveTo(cx, cy - halfHeight);  // top
        ticks.lineTo(cx, cy - halfHeight + length);
        ticks.moveTo(cx, cy + halfHeight);  // bottom
        ticks.lineTo(cx, cy + halfHeight - length);
        ticks.moveTo(cx - halfWidth, cy);  // left
        ticks.lineTo(cx - halfWidth + length, cy);
        ticks.moveTo(cx + halfWidth, cy);  // right
        ticks.lineTo(cx + halfWidth - length, cy);
        // Butt caps: each tick ends square, its outer end on the ring's centre line, and it
        // paints over the inner half of the ring's band, black border included.
        painter.strokePath(ticks, QPen(Qt::black, geometry.tickWidth + kTickOutlineExtra,
                                       Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.strokePath(
            ticks, QPen(accent, geometry.tickWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }

    // The dot: filled with the accent, then stroked black, in one operation.
    QPainterPath dot;
    dot.addEllipse(geometry.dotRect);
    painter.setPen(QPen(Qt::black, kDotOutlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(accent);
    painter.drawPath(dot);
}

}  // namespace spotlark
