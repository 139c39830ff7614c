#include "render/StyleGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace spotlark {

std::optional<QRectF> insetRect(const QRectF& rect, double inset) {
    const QRectF result = rect.adjusted(inset, inset, -inset, -inset);
    if (result.width() < 0 || result.height() < 0) return std::nullopt;
    return result;
}

RingGeometry ringGeometry(const QRectF& bounds) {
    RingGeometry geometry;
    geometry.lineWidth = std::max(0.08 * bounds.width(), 2.0);
    geometry.inset = 0.5 * geometry.lineWidth + 1.0;
    geometry.ringRect = insetRect(bounds, geometry.inset);
    return geometry;
}

CrosshairGeometry crosshairGeometry(const QRectF& bounds) {
    CrosshairGeometry geometry;
    geometry.ring = ringGeometry(bounds);
    geometry.centre = bounds.center();
    if (geometry.ring.ringRect) {
        geometry.ringWidth = geometry.ring.ringRect->width();
        geometry.ringHeight = geometry.ring.ringRect->height();
    }
    geometry.tickLength = 0.18 * geometry.ringWidth;
    geometry.tickWidth = 0.6 * geometry.ring.lineWidth;
    const double tw = geometry.tickWidth;
    geometry.dotRect = QRectF(geometry.centre.x() - tw, geometry.centre.y() - tw, 2 * tw, 2 * tw);
    return geometry;
}

HaloGeometry haloGeometry(const QRectF& bounds) {
    HaloGeometry geometry;
    geometry.glowArea = insetRect(bounds, HaloGeometry::kGlowMargin);
    const double glowWidth = geometry.glowArea ? geometry.glowArea->width() : 0.0;
    geometry.lineWidth = std::max(0.08 * glowWidth, 2.0);
    if (geometry.glowArea) {
        geometry.ringRect = insetRect(*geometry.glowArea, 0.5 * geometry.lineWidth + 1.0);
    }
    if (geometry.ringRect) {
        geometry.centre = geometry.ringRect->center();
        geometry.radius = 0.5 * geometry.ringRect->width();
    } else {
        geometry.centre = bounds.center();
    }
    return geometry;
}

QPainterPath arcPath(const QPointF& centre, double radius, double startAngle, double sweep) {
    // Cubic Bézier segments of at most a quarter turn, with control points at the tangent
    // distance 4/3 · tan(θ/4) · r, as Core Graphics builds its arcs: the ends lie exactly on
    // the circle at the given angles, and a 36° segment strays from the circle by less than
    // a millionth of the radius. (QPainterPath::arcTo places its ends on an approximated
    // ellipse, off by about 1e-4 of the radius, enough to open or close hairline seams
    // between the halo's arcs.)
    const auto pointAt = [&](double angle) {
        return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    };
    QPainterPath path(pointAt(startAngle));
    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2))));
    const double step = sweep / segments;
    const double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < segments; ++i) {
        const double from = startAngle + i * step;
        const double to = from + step;
        const QPointF tangentFrom(-std::sin(from), std::cos(from));
        const QPointF tangentTo(-std::sin(to), std::cos(to));
        path.cubicTo(pointAt(from) + handle * tangentFrom, pointAt(to) - handle * tangentTo,
                     pointAt(to));
    }
    return path;
}

}  // namespace spotlark
