#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <array>

// The halo's glow pass, done by hand because QPainter has no
// shadow with blur.

namespace spotlark {

struct HaloArcs {
    static constexpr int kCount = 10;

    QPointF centre;        // in the target's pixels
    double radius = 0;     // pixels
    double lineWidth = 0;  // pixels
    double rotationAngle = 0;
    std::array<QColor, 2> palette;  // opaque; arc k uses palette[k % 2]
};

// For k = 0 to 9, in order, as the original's shadowed stroke does it: the shadow of arc k
// (its stroke, line width `lineWidth`, butt caps, blurred by a Gaussian of `blurSigma`
// pixels and tinted with the arc's own colour) is composited source-over onto `target`, then
// arc k itself is stroked over it in the same colour. `target` must be
// Format_ARGB32_Premultiplied; anything of the glow that falls outside it is dropped.
//
// Core Graphics' shadow "blur" of b points is a Gaussian with sigma b / 2 (the same relation
// as a CSS box-shadow's blur radius), so the halo's 8-point blur is sigma 4 points.
void drawHaloGlowPass(QImage& target, const HaloArcs& arcs, double blurSigma);

}  // namespace spotlark
