#include "render/CursorRingView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "render/AccentColor.h"
#include "render/PainterStateGuard.h"

namespace spotlark {

void paintRing(QPainter& painter, const RingGeometry& geometry, const QColor& accent) {
    // A bounds too small for the inset has no ring rectangle, and so no ring.
    if (!geometry.ringRect) return;
    QPainterPath ring;
    ring.addEllipse(*geometry.ringRect);
    // Core Graphics' default cap and join (butt, miter); neither shows on a smooth ellipse.
    painter.strokePath(
        ring, QPen(Qt::black, geometry.lineWidth + 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.strokePath(ring,
                       QPen(accent, geometry.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

std::optional<QByteArray> CursorRingView::pictureKey() const {
    return "ring " + QByteArray::number(accentColor().rgba());
}

void CursorRingView::draw(QPainter& painter) const {
    PainterStateGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing, isAntialiased());
    paintRing(painter, ringGeometry(bounds()), accentColor());
}

}  // namespace spotlark
