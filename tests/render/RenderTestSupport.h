#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

namespace spotlark {
class StyleView;
}

namespace spotlark::test {

// A typical desktop highlight blue; strongly blue, so that the blue channel measures accent.
inline const QColor kAccent(0x35, 0x84, 0xe4);

// Sets the desktop palette's highlight, which the views read at draw time.
void setAccent(const QColor& colour);

// Draws `view` into a transparent ARGB32_Premultiplied image at `pixelRatio` device pixels
// per point, with `margin` points of room on every side. The painter does not clip, so the
// margin shows anything drawn outside the bounds; with margin 0 the image clips as a window
// of the view's size does.
QImage renderView(const StyleView& view, double pixelRatio = 1.0, double margin = 0.0);

// The device pixel that contains the view point `p` of an image made by renderView.
QRgb pixelAt(const QImage& image, QPointF p, double margin = 0.0);

// A pixel's colour, not premultiplied.
QColor colourAt(const QImage& image, QPointF p, double margin = 0.0);

bool isNear(const QColor& actual, const QColor& expected, int tolerance);

// Widths along a straight run of pixels, in points, exact under antialiasing: summing the
// coverage of every pixel of a segment. `alphaWidth` is how much of the segment is covered by
// anything; `accentWidth` how much shows the accent over black or nothing (premultiplied blue
// over the accent's blue: black and transparency add no blue).
struct SegmentWidths {
    double alphaWidth = 0;
    double accentWidth = 0;
    double whiteWidth = 0;  // premultiplied red / 255, for the arrow's white over black
};
// A horizontal segment at view row `y` from x0 to x1, or a vertical one at column `x`.
SegmentWidths rowWidths(const QImage& image, double y, double x0, double x1, double margin = 0.0);
SegmentWidths columnWidths(const QImage& image, double x, double y0, double y1,
                           double margin = 0.0);

// The largest alpha of any pixel outside the view rectangle (margin, margin, W, H).
int maxAlphaOutside(const QImage& image, const QRectF& bounds, double margin);
// The largest alpha of any pixel.
int maxAlpha(const QImage& image);

}  // namespace spotlark::test
