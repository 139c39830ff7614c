#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace spotlark {

// Converts between the engine's coordinates (points; origin at the bottom-left corner of the
// primary screen, y up) and the X server's (device pixels; origin at the top-left corner of
// the root window, y down). A point is `ratio` device pixels, the same on every monitor, as
// Qt scales every screen of an X display alike. Pure arithmetic: no rounding, no clamping,
// so a round trip gives back what went in.
class ScreenCoordinates final {
public:
    // `primaryScreen` is the primary screen's geometry in device pixels.
    explicit ScreenCoordinates(const QRect& primaryScreen, double ratio = 1.0);

    QPointF toDesktop(const QPointF& enginePoint) const;
    QPointF toEngine(const QPointF& desktopPoint) const;

    // Frames keep their place and grow from points to device pixels; the corner that is the
    // origin changes (bottom-left in the engine, top-left on the desktop).
    QRectF toDesktop(const QRectF& engineFrame) const;
    QRectF toEngine(const QRectF& desktopFrame) const;

    double ratio() const { return ratio_; }

    bool operator==(const ScreenCoordinates&) const = default;

private:
    double originX_;
    double bottomY_;
    double ratio_;
};

}  // namespace spotlark
