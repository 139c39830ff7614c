/*
 * Sizes and places the overlay window, holding the arrow by its top-left corner and the rings by
 * their centre, so that a change of size leaves the anchor where it was.
 */
#include "engine/OverlayGeometry.h"

namespace spotlark {

QSizeF overlaySize(CursorStyle style, double scale) {
    switch (style) {
        case CursorStyle::enlarge: return {16.0 * scale, 24.0 * scale};
        case CursorStyle::ring:
        case CursorStyle::crosshairRing: return {30.0 * scale, 30.0 * scale};
        // The extra 20 points do not scale: at scale 2 the halo window is 80 by 80, the plain
        // ring's 60 by 60.
        case CursorStyle::haloRing: return {30.0 * scale + 20.0, 30.0 * scale + 20.0};
    }
    return {};
}

QPointF anchoredOrigin(CursorStyle style, QPointF pointer, QSizeF size) {
    if (style == CursorStyle::enlarge) {
        // y grows upwards, so the window hangs below the tip.
        return {pointer.x(), pointer.y() - size.height()};
    }
    return {pointer.x() - size.width() / 2.0, pointer.y() - size.height() / 2.0};
}

QRectF anchoredFrame(CursorStyle style, const QRectF& current, QSizeF size) {
    if (style == CursorStyle::enlarge) {
        // With y 100 and height 24 the top is 124; a new height of 48 gives y 76.
        const double top = current.y() + current.height();
        return {current.x(), top - size.height(), size.width(), size.height()};
    }
    const double midX = current.x() + current.width() / 2.0;
    const double midY = current.y() + current.height() / 2.0;
    return {midX - size.width() / 2.0, midY - size.height() / 2.0, size.width(), size.height()};
}

}  // namespace spotlark
