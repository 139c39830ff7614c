/*
 * Draws an overlay's content off screen into the images that the compositor bridge carries. The
 * scale is fitted to the bridge's limits first, then the content is sized, and only then is its
 * cycle read. Animated content gives one image per key of the cycle, other content a single image
 * with period 0. A size that cannot be pictured gives a result without frames.
 */
#include "platform/wayland/ContentPictures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/OverlayContent.h"
#include "platform/wayland/BridgeProtocol.h"

namespace spotlark {
namespace {

QImage blankPicture(QSize pixels, double scale) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialized memory, so it is cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

CompositorBridge::Pictures renderContentPictures(OverlayContent& content, QSizeF size,
                                                 double scale) {
    CompositorBridge::Pictures pictures;
    const double largest = std::max(size.width(), size.height());
    if (!(largest > 0) || !std::isfinite(largest)) return pictures;
    // A longer side that would pass the limit gets the scale at which it just fits. The lower
    // bound can raise the scale again, hence the check of the pixels below.
    scale = std::clamp(std::min(scale, bridge::kMaxPictureSide / largest), bridge::kMinScale,
                       bridge::kMaxScale);
    // At scale 2, a height of 0.2 rounds to 0 pixels and is raised to 1, as an image needs both
    // sides.
    const QSize pixels(std::max(1, int(std::lround(size.width() * scale))),
                       std::max(1, int(std::lround(size.height() * scale))));
    if (pixels.width() > bridge::kMaxPictureSide || pixels.height() > bridge::kMaxPictureSide) {
        return pictures;
    }

    content.setSize(size);
    const std::optional<OverlayContent::PictureCycle> cycle = content.pictureCycle();
    const bool animated = cycle && !cycle->keys.empty() &&
                          cycle->keys.size() <= std::size_t(bridge::kMaxFrames);
    if (animated) {
        // The plugin shows the first frame at once: start the cycle with the picture of now,
        // which is the cycle's last (a whole turn from now).
        const std::size_t count = cycle->keys.size();
        for (std::size_t i = 0; i < count; ++i) {
            QImage image = blankPicture(pixels, scale);
            QPainter painter(&image);
            // With four keys the order is 3, 0, 1, 2.
            content.drawCyclePicture(painter, (i + count - 1) % count);
            painter.end();
            pictures.frames.push_back(std::move(image));
        }
    } else {
        QImage image = blankPicture(pixels, scale);
        QPainter painter(&image);
        content.draw(painter);
        painter.end();
        pictures.frames.push_back(std::move(image));
    }
    pictures.scale = scale;
    pictures.period = animated ? cycle->tickPeriod : 0.0;
    return pictures;
}

}  // namespace spotlark
