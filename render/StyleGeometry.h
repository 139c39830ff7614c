#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <optional>

// The quantities of Parts 3.2 and 3.3, as plain data computed from a view's bounds. Kept free
// of painting so that the worked values of the text are table-tested without a display.

namespace spotlark {

// The rectangle `rect` shrunk by `inset` on every side, as the original's CGRectInset gives
// it: no rectangle at all (nullopt, CGRectNull) when the result would have a negative width
// or height. A null rectangle has width and height 0 for every later quantity.
std::optional<QRectF> insetRect(const QRectF& rect, double inset);

// Ring view and the ring part of the crosshair view.
struct RingGeometry {
    double lineWidth = 0;            // lw = max(0.08 × W, 2)
    double inset = 0;                // 0.5 × lw + 1
    std::optional<QRectF> ringRect;  // bounds inset by `inset`; the ellipse is inscribed
};
RingGeometry ringGeometry(const QRectF& bounds);

// The crosshair's ticks and dot, on top of the ring geometry.
struct CrosshairGeometry {
    RingGeometry ring;
    QPointF centre;         // (cx, cy): the centre of the bounds
    double ringWidth = 0;   // Wr, 0 when there is no ring rectangle
    double ringHeight = 0;  // Hr, 0 when there is no ring rectangle
    double tickLength = 0;  // 0.18 × Wr, for the vertical ticks too
    double tickWidth = 0;   // tw = 0.6 × lw
    QRectF dotRect;         // (cx − tw, cy − tw, 2·tw, 2·tw)
};
CrosshairGeometry crosshairGeometry(const QRectF& bounds);

// The halo. The arcs are circles even in a non-square view: the radius is half the
// width of the ring rectangle and the centre is its centre.
struct HaloGeometry {
    static constexpr double kGlowMargin = 10.0;  // bounds → glow area, every side
    static constexpr double kGlowBlur = 8.0;     // the shadow's blur radius, points

    std::optional<QRectF> glowArea;  // bounds shrunk by 10
    double lineWidth = 0;            // lw = max(0.08 × (width of the glow area), 2)
    std::optional<QRectF> ringRect;  // the glow area shrunk by 0.5 × lw + 1
    QPointF centre;                  // the centre of the ring rectangle
    double radius = 0;               // half the width of the ring rectangle

    // False when the ring rectangle has no positive width (a view 24 points wide or less):
    // every arc is then a point and nothing visible is drawn.
    bool isVisible() const { return ringRect.has_value() && radius > 0; }
};
HaloGeometry haloGeometry(const QRectF& bounds);

// The circular arc about `centre` from `startAngle` through `sweep` (radians), in the flipped
// view coordinates of the text: angles from the positive x axis towards positive y, so that
// a positive sweep runs clockwise on the screen. (QPainterPath's own arc angles are degrees
// that grow counter-clockwise on the screen.)
QPainterPath arcPath(const QPointF& centre, double radius, double startAngle, double sweep);

}  // namespace spotlark
