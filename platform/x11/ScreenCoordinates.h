#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace spotlark {

// Converts between the engine's coordinates (origin at the bottom-left corner of the primary
// screen, y up) and the desktop's (origin at the top-left corner of the root window, y down;
// X11 pixels at a device pixel ratio of 1, Qt's logical pixels otherwise). Pure arithmetic:
// no rounding, no clamping, so a round trip gives back what went in.
class ScreenCoordinates final {
public:
    // `primaryScreen` is the primary screen's geometry in desktop coordinates.
    explicit ScreenCoordinates(const QRect& primaryScreen);

    QPointF toDesktop(const QPointF& enginePoint) const;
    QPointF toEngine(const QPointF& desktopPoint) const;

    // Frames keep their size; only the corner that is the origin changes (bottom-left in the
    // engine, top-left on the desktop).
    QRectF toDesktop(const QRectF& engineFrame) const;
    QRectF toEngine(const QRectF& desktopFrame) const;

private:
    double originX_;
    double bottomY_;
};

}  // namespace spotlark
