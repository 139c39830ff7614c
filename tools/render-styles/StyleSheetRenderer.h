#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>

#include "engine/CursorStyle.h"

namespace spotlark {

// Renders the overlay styles as the overlay window shows them: each view at its window size
// for a scale, on a transparent background, drawn by the real view classes.
class StyleSheetRenderer final {
public:
    // `pixelRatio` device pixels per point; `haloAngle` the halo's rotationAngle.
    StyleSheetRenderer(double pixelRatio, double haloAngle);

    // The overlay window's size for a style and scale, in points.
    static QSizeF overlaySize(CursorStyle style, double scale);

    // One style at one scale, transparent where nothing is drawn.
    QImage render(CursorStyle style, double scale) const;

    // `image` composited over an opaque background colour.
    static QImage over(const QImage& image, const QColor& background);

    // Every style (rows) at every scale (columns), once over each background side by side,
    // with labels.
    QImage contactSheet(const QList<double>& scales, const QList<QColor>& backgrounds) const;

private:
    double pixelRatio_;
    double haloAngle_;
};

}  // namespace spotlark
