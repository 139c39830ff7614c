/*
 * Draws cursor styles into images without a window, singly or as a labelled sheet that compares
 * styles, scales and backgrounds. Sizes and positions are in points; the pixel ratio decides how
 * many pixels back them. The sheet draws through the same single-style rendering, using the same
 * size calculation for its layout and for centring each picture.
 */
#include "tools/render-styles/StyleSheetRenderer.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "render/CursorHaloRingView.h"
#include "render/StyleView.h"

namespace spotlark {

StyleSheetRenderer::StyleSheetRenderer(double pixelRatio, double haloAngle)
    : pixelRatio_(pixelRatio), haloAngle_(haloAngle) {}

QSizeF StyleSheetRenderer::overlaySize(CursorStyle style, double scale) {
    switch (style) {
        case CursorStyle::enlarge:
            return {16 * scale, 24 * scale};
        case CursorStyle::ring:
        case CursorStyle::crosshairRing:
            return {30 * scale, 30 * scale};
        // The extra 20 points do not scale: at scale 3 the ring is 90 points wide and the halo
        // 110.
        case CursorStyle::haloRing:
            return {30 * scale + 20, 30 * scale + 20};
    }
    // With no default label, a compiler can warn about a style that lacks a case. A value outside
    // the enum gets an invalid size, -1 by -1.
    return {};
}

QImage StyleSheetRenderer::render(CursorStyle style, double scale) const {
    const QSizeF size = overlaySize(style, scale);
    // Rounded up so that a fractional size does not lose its last row or column: 45 points at
    // ratio 1.5 are 67.5 pixels, stored as 68.
    QImage image(static_cast<int>(std::ceil(size.width() * pixelRatio_)),
                 static_cast<int>(std::ceil(size.height() * pixelRatio_)),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is created, so that the view can draw in points.
    image.setDevicePixelRatio(pixelRatio_);
    image.fill(Qt::transparent);
    // Never moved to a window, so the halo's timer never starts.
    const std::unique_ptr<StyleView> view = makeStyleView(style, size);
    // The cast gives null for views of another type, which have no angle to set.
    if (auto* halo = qobject_cast<CursorHaloRingView*>(view.get())) {
        halo->setRotationAngle(haloAngle_);
    }
    QPainter painter(&image);
    view->draw(painter);
    return image;
}

QImage StyleSheetRenderer::over(const QImage& image, const QColor& background) {
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    // With the same pixel size and ratio as the source, the picture is copied pixel for pixel, not
    // rescaled.
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.fill(background);
    QPainter painter(&result);
    painter.drawImage(QPointF(0, 0), image);
    return result;
}

// Lays out one panel per background, side by side, with a row for each style and a column for each
// scale.
QImage StyleSheetRenderer::contactSheet(const QList<double>& scales,
                                        const QList<QColor>& backgrounds) const {
    constexpr double kPadding = 16;
    constexpr double kLabelWidth = 110;
    constexpr double kHeaderHeight = 28;
    // Every cell is as large as the largest overlay, so the styles line up.
    QSizeF cell(0, 0);
    for (double scale : scales) {
        for (CursorStyle style : kAllCursorStyles) {
            cell = cell.expandedTo(overlaySize(style, scale));
        }
    }
    const QList<CursorStyle> styles(kAllCursorStyles.begin(), kAllCursorStyles.end());
    // If the largest scale is 4, the halo makes the cell 140 points wide; two scales then need 110
    // + 2 * (140 + 16) + 16 = 438 points per panel.
    const double panelWidth = kLabelWidth + scales.size() * (cell.width() + kPadding) + kPadding;
    const double height = kHeaderHeight + styles.size() * (cell.height() + kPadding) + kPadding;
    const double width = backgrounds.size() * panelWidth;

    QImage sheet(static_cast<int>(std::ceil(width * pixelRatio_)),
                 static_cast<int>(std::ceil(height * pixelRatio_)),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(pixelRatio_);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    for (int b = 0; b < backgrounds.size(); ++b) {
        const QColor background = backgrounds[b];
        const double left = b * panelWidth;
        painter.fillRect(QRectF(left, 0, panelWidth, height), background);
        // Dark text on light backgrounds and light text on the rest keeps the labels readable.
        painter.setPen(background.lightnessF() > 0.6 ? QColor(40, 40, 40) : QColor(250, 250, 250));
        for (int c = 0; c < scales.size(); ++c) {
            const QRectF header(left + kLabelWidth + c * (cell.width() + kPadding), 0, cell.width(),
                                kHeaderHeight);
            painter.drawText(header, Qt::AlignCenter, QStringLiteral("%1x").arg(scales[c]));
        }
        for (int r = 0; r < styles.size(); ++r) {
            const double top = kHeaderHeight + r * (cell.height() + kPadding);
            painter.drawText(QRectF(left + kPadding, top, kLabelWidth - kPadding, cell.height()),
                             Qt::AlignVCenter | Qt::AlignLeft, pickerLabel(styles[r]));
            for (int c = 0; c < scales.size(); ++c) {
                const QImage picture = render(styles[r], scales[c]);
                // The size in points, not the picture's pixel size, is what centring needs: a
                // 120-point ring in a 140-point cell is moved in by 10.
                const QSizeF size = overlaySize(styles[r], scales[c]);
                // Centred in its cell, on whole points so that nothing is resampled.
                const QPointF origin(std::round(left + kLabelWidth + c * (cell.width() + kPadding) +
                                                (cell.width() - size.width()) / 2),
                                     std::round(top + (cell.height() - size.height()) / 2));
                painter.drawImage(origin, picture);
            }
        }
    }
    return sheet;
}

}  // namespace spotlark
