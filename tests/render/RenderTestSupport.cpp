/*
 * Draws a style view into an offscreen image and measures the pixels in the view's own points.
 * renderView records the pixel ratio in the image, and the probes read it back from there to turn
 * points into device pixels. The margin is not recorded, so a caller must pass the probes the same
 * margin it gave renderView. The width probes sum pixel coverage along one row or column, while
 * the alpha probes scan pixels for the largest value.
 */
#include "tests/render/RenderTestSupport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/StyleView.h"

namespace spotlark::test {

// Changes a copy of the application's palette and installs it for the whole process, so the colour
// stays in force for later tests until another call replaces it.
void setAccent(const QColor& colour) {
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Highlight, colour);
    QGuiApplication::setPalette(palette);
}

QImage renderView(const StyleView& view, double pixelRatio, double margin) {
    const QRectF bounds = view.bounds();
    // Rounded up so that a fractional size keeps its last partial pixel. A 48 × 72 view with
    // margin 4 at ratio 4 gives 224 × 320 pixels.
    QImage image(static_cast<int>(std::ceil((bounds.width() + 2 * margin) * pixelRatio)),
                 static_cast<int>(std::ceil((bounds.height() + 2 * margin) * pixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    // Has to be set before the painter is opened, because that is what lets the painter, and the
    // translation below, work in points.
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage holds uninitialised pixels, which the alpha measurements would count as
    // drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(margin, margin);
    view.draw(painter);
    return image;
}

QRgb pixelAt(const QImage& image, QPointF p, double margin) {
    const double ratio = image.devicePixelRatio();
    // floor rather than a bare cast, which would pull a point just outside the image into its
    // first column: -0.2 must give -1, not 0.
    const int x = static_cast<int>(std::floor((p.x() + margin) * ratio));
    const int y = static_cast<int>(std::floor((p.y() + margin) * ratio));
    if (!image.rect().contains(x, y)) return 0;
    return image.pixel(x, y);
}

QColor colourAt(const QImage& image, QPointF p, double margin) {
    // The image stores premultiplied values, so a half-covered white pixel reads 128 in all
    // channels; dividing by alpha restores 255.
    return QColor::fromRgba(qUnpremultiply(pixelAt(image, p, margin)));
}

bool isNear(const QColor& actual, const QColor& expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

namespace {

SegmentWidths widths(const QImage& image, bool horizontal, double at, double from, double to,
                     double margin) {
    const double ratio = image.devicePixelRatio();
    // One row or column of pixels stands for the whole segment, and its ends are widened to whole
    // pixels. At ratio 4 and margin 4, row 30 from -4 to 0 reads pixel row 136, columns 0 to 15.
    const int fixed = static_cast<int>(std::floor((at + margin) * ratio));
    const int first = static_cast<int>(std::floor((from + margin) * ratio));
    const int last = static_cast<int>(std::ceil((to + margin) * ratio));
    SegmentWidths result;
    for (int i = first; i < last; ++i) {
        const int x = horizontal ? i : fixed;
        const int y = horizontal ? fixed : i;
        if (!image.rect().contains(x, y)) continue;
        const QRgb pixel = image.pixel(x, y);
        result.alphaWidth += qAlpha(pixel) / 255.0;
        // Meaningful only where no white is present: a white pixel would add 255 / 228, about
        // 1.12. In the same way an accent pixel adds 53 / 255 to whiteWidth.
        result.accentWidth += qBlue(pixel) / static_cast<double>(kAccent.blue());
        result.whiteWidth += qRed(pixel) / 255.0;
    }
    // The sums are in device pixels; 14.4 of them at ratio 10 are 1.44 points.
    result.alphaWidth /= ratio;
    result.accentWidth /= ratio;
    result.whiteWidth /= ratio;
    return result;
}

}  // namespace

SegmentWidths rowWidths(const QImage& image, double y, double x0, double x1, double margin) {
    return widths(image, true, y, x0, x1, margin);
}

SegmentWidths columnWidths(const QImage& image, double x, double y0, double y1, double margin) {
    return widths(image, false, x, y0, y1, margin);
}

int maxAlphaOutside(const QImage& image, const QRectF& bounds, double margin) {
    const double ratio = image.devicePixelRatio();
    // With 110 × 110 bounds, margin 4 and ratio 2 this is the 220 × 220 square at (8, 8).
    const QRect inside(static_cast<int>(std::floor(margin * ratio)),
                       static_cast<int>(std::floor(margin * ratio)),
                       static_cast<int>(std::round(bounds.width() * ratio)),
                       static_cast<int>(std::round(bounds.height() * ratio)));
    int result = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (inside.contains(x, y)) continue;
            result = std::max(result, qAlpha(image.pixel(x, y)));
        }
    }
    return result;
}

int maxAlpha(const QImage& image) {
    int result = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            result = std::max(result, qAlpha(image.pixel(x, y)));
        }
    }
    return result;
}

}  // namespace spotlark::test
