#pragma once

#include <QPointF>
#include <QRectF>

namespace spotlark {

// Converts between the compositor's layout (logical units, origin at the layout's top-left
// corner, y down) and the engine's coordinates (points, origin at the bottom-left corner of
// the primary screen, y up). Qt on Wayland lays its screens out in the same logical units, so
// one unit is one point on every output, whatever each output's scale.
class LayoutCoordinates final {
public:
    // The primary screen's rectangle in the layout.
    explicit LayoutCoordinates(const QRectF& primaryScreen)
        : originX_(primaryScreen.x()), bottomY_(primaryScreen.y() + primaryScreen.height()) {}

    // From the screens Qt reports now.
    static LayoutCoordinates current();

    QPointF toEngine(const QPointF& layoutPoint) const {
        return {layoutPoint.x() - originX_, bottomY_ - layoutPoint.y()};
    }
    QPointF toLayout(const QPointF& enginePoint) const {
        return {originX_ + enginePoint.x(), bottomY_ - enginePoint.y()};
    }
    // The engine's frame (origin bottom-left) as a layout rectangle (origin top-left).
    QRectF toLayout(const QRectF& engineFrame) const {
        return {toLayout(QPointF(engineFrame.x(), engineFrame.y() + engineFrame.height())),
                engineFrame.size()};
    }

    bool operator==(const LayoutCoordinates&) const = default;

private:
    double originX_;
    double bottomY_;
};

}  // namespace spotlark
