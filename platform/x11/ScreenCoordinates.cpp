/*
 * Maps points and frames between the two systems by scaling with ratio_ and flipping y about
 * bottomY_. A ratio that is zero, negative or NaN becomes 1, so the divisions stay defined.
 */
#include "platform/x11/ScreenCoordinates.h"

namespace spotlark {

// QRect::bottom() is the last row inside the rectangle; the flip axis is the edge below it.
ScreenCoordinates::ScreenCoordinates(const QRect& primaryScreen, double ratio)
    : originX_(primaryScreen.x()),
      bottomY_(double(primaryScreen.y()) + primaryScreen.height()),
      ratio_(ratio > 0.0 ? ratio : 1.0) {}

QPointF ScreenCoordinates::toDesktop(const QPointF& enginePoint) const {
    return {originX_ + enginePoint.x() * ratio_, bottomY_ - enginePoint.y() * ratio_};
}

QPointF ScreenCoordinates::toEngine(const QPointF& desktopPoint) const {
    return {(desktopPoint.x() - originX_) / ratio_, (bottomY_ - desktopPoint.y()) / ratio_};
}

// With originX_ 0, bottomY_ 1080 and ratio_ 2, the frame (10, 20, 100, 50) has its top at y 70 and
// becomes (20, 940, 200, 100).
QRectF ScreenCoordinates::toDesktop(const QRectF& engineFrame) const {
    const QPointF topLeft =
        toDesktop(QPointF(engineFrame.x(), engineFrame.y() + engineFrame.height()));
    return {topLeft, engineFrame.size() * ratio_};
}

QRectF ScreenCoordinates::toEngine(const QRectF& desktopFrame) const {
    const QPointF bottomLeft =
        toEngine(QPointF(desktopFrame.x(), desktopFrame.y() + desktopFrame.height()));
    return {bottomLeft, desktopFrame.size() / ratio_};
}

}  // namespace spotlark
