#include "platform/x11/ScreenCoordinates.h"

namespace spotlark {

// QRect::bottom() is the last row inside the rectangle; the flip axis is the edge below it.
ScreenCoordinates::ScreenCoordinates(const QRect& primaryScreen)
    : originX_(primaryScreen.x()), bottomY_(double(primaryScreen.y()) + primaryScreen.height()) {}

QPointF ScreenCoordinates::toDesktop(const QPointF& enginePoint) const {
    return {originX_ + enginePoint.x(), bottomY_ - enginePoint.y()};
}

QPointF ScreenCoordinates::toEngine(const QPointF& desktopPoint) const {
    return {desktopPoint.x() - originX_, bottomY_ - desktopPoint.y()};
}

QRectF ScreenCoordinates::toDesktop(const QRectF& engineFrame) const {
    const QPointF topLeft =
        toDesktop(QPointF(engineFrame.x(), engineFrame.y() + engineFrame.height()));
    return {topLeft, engineFrame.size()};
}

QRectF ScreenCoordinates::toEngine(const QRectF& desktopFrame) const {
    const QPointF bottomLeft =
        toEngine(QPointF(desktopFrame.x(), desktopFrame.y() + desktopFrame.height()));
    return {bottomLeft, desktopFrame.size()};
}

}  // namespace spotlark
