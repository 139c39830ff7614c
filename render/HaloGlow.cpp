/*
 * Renders ten coloured arcs with their glows into an image, one arc after another. For each,
 * drawHaloGlowPass has QPainter stroke the arc into a coverage image cropped to the area the arc
 * can affect, converts that to floats, blurs a copy and passes both versions to
 * compositeShadowThenStroke. An arc is finished before the next one starts, so a later arc's glow
 * falls on its earlier neighbour's stroke.
 */
#include "render/HaloGlow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "render/GaussianBlur.h"
#include "render/StyleGeometry.h"

namespace spotlark {
namespace {

// Arc k's shadow and then its stroke, both source-over in the arc's opaque colour at the
// given coverages (0 to 1), onto premultiplied pixels. Worked in floating point and rounded
// once per pixel.
void compositeShadowThenStroke(QImage& target, const QRect& region, const float* shadow,
                               const float* stroke, const QColor& colour) {
    const float red = static_cast<float>(colour.red());
    const float green = static_cast<float>(colour.green());
    const float blue = static_cast<float>(colour.blue());
    for (int y = 0; y < region.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(region.y() + y)) + region.x();
        const std::size_t row = static_cast<std::size_t>(y) * region.width();
        for (int x = 0; x < region.width(); ++x) {
            // The blur's running sums round in floating point and can stray slightly outside the
            // range.
            const float s = std::clamp(shadow[row + x], 0.0f, 1.0f);
            const float m = stroke[row + x];
            if (s <= 0.0f && m <= 0.0f) continue;
            // Both layers together: a colour of coverage s, then one of coverage m over it.
            const float a = s + m - s * m;
            // With s = m = 0.5, a is 0.75 and a quarter of the destination remains. The source
            // colour times a is already premultiplied, so alpha takes the same mix with 255 as its
            // source.
            const float keep = 1.0f - a;
            const QRgb dst = line[x];
            const auto mix = [&](float source, int destination) {
                return static_cast<int>(source * a + destination * keep + 0.5f);
            };
            line[x] = qRgba(mix(red, qRed(dst)), mix(green, qGreen(dst)), mix(blue, qBlue(dst)),
                            mix(255.0f, qAlpha(dst)));
        }
    }
}

}  // namespace

void drawHaloGlowPass(QImage& target, const HaloArcs& arcs, double blurSigma) {
    Q_ASSERT(target.format() == QImage::Format_ARGB32_Premultiplied);
    if (!(arcs.radius > 0) || !(arcs.lineWidth > 0) || target.isNull()) return;

    const GaussianBlurKernel kernel = gaussianBlurKernel(blurSigma);
    const double step = std::numbers::pi / 5;
    std::vector<float> mask;
    std::vector<float> glow;

    for (int k = 0; k < HaloArcs::kCount; ++k) {
        const QPainterPath arc =
            arcPath(arcs.centre, arcs.radius, arcs.rotationAngle + k * step, step);
        // Half the line width, the blur's extent and two spare pixels: a 10-pixel line with sigma
        // 4 gives 5 + 12 + 2 = 19.
        const double reach = 0.5 * arcs.lineWidth + kernel.support() + 2;
        const QRect region = arc.controlPointRect()
                                 .adjusted(-reach, -reach, reach, reach)
                                 .toAlignedRect()
                                 .intersected(target.rect());
        if (region.isEmpty()) continue;

        // The arc's stroke coverage, antialiased, in an 8-bit scratch plane of the region.
        QImage coverage(region.size(), QImage::Format_Alpha8);
        // A new QImage has uninitialised pixels.
        coverage.fill(0);
        {
            // The enclosing block ends the painter before the coverage is read.
            QPainter painter(&coverage);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-region.topLeft());
            QPen pen(Qt::black, arcs.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            painter.strokePath(arc, pen);
        }
        mask.resize(static_cast<std::size_t>(region.width()) * region.height());
        for (int y = 0; y < region.height(); ++y) {
            // Go through scan lines, because QImage pads its rows to a multiple of 4 bytes while
            // mask is tightly packed.
            const uchar* source = coverage.constScanLine(y);
            float* out = mask.data() + static_cast<std::size_t>(y) * region.width();
            for (int x = 0; x < region.width(); ++x) out[x] = source[x] * (1.0f / 255.0f);
        }
        // The blur works in place, so it gets a copy and the sharp mask remains for the stroke.
        glow = mask;
        gaussianBlur(glow, region.width(), region.height(), kernel);

        compositeShadowThenStroke(target, region, glow.data(), mask.data(), arcs.palette[k % 2]);
    }
}

}  // namespace spotlark
