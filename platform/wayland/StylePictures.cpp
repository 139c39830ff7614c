#include "platform/wayland/StylePictures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/wayland/BridgeProtocol.h"
#include "render/StyleView.h"

namespace spotlark {
namespace {

// Stands in for the view's animation timer: the ticks are run by hand, one per picture.
class HeldTicks final : public RepeatingTimer {};

QImage draw(const StyleView& view, QSize pixels, double scale) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.draw(painter);
    return image;
}

}  // namespace

CompositorBridge::Pictures renderStylePictures(CursorStyle style, QSizeF size, double scale) {
    CompositorBridge::Pictures pictures;
    const double largest = std::max(size.width(), size.height());
    if (!(largest > 0) || !std::isfinite(largest)) return pictures;
    scale = std::clamp(std::min(scale, bridge::kMaxPictureSide / largest), bridge::kMinScale,
                       bridge::kMaxScale);
    const QSize pixels(std::max(1, int(std::lround(size.width() * scale))),
                       std::max(1, int(std::lround(size.height() * scale))));
    // Reached when the lower bound on the scale keeps a very large size above the limit.
    if (pixels.width() > bridge::kMaxPictureSide || pixels.height() > bridge::kMaxPictureSide) {
        return pictures;
    }

    // Declared before the view because the factory writes to it by reference.
    std::function<void()> tick;
    std::unique_ptr<StyleView> view =
        makeStyleView(style, size, [&tick](Duration, std::function<void()> advance) {
            tick = std::move(advance);
            return std::make_unique<HeldTicks>();
        });
    // In a window, an animated view starts its timer, which hands us its tick.
    QObject window;
    view->moveToWindow(&window);
    const std::optional<StyleView::PictureCycle> cycle = view->pictureCycle();
    // A cycle alone is not enough: without a captured tick the view could not be advanced, so it
    // is pictured once as it stands.
    const bool animated = cycle && tick && !cycle->keys.empty() &&
                          cycle->keys.size() <= std::size_t(bridge::kMaxFrames);
    const std::size_t count = animated ? cycle->keys.size() : 1;
    for (std::size_t i = 0; i < count; ++i) {
        // Drawing comes before the tick, so the first frame is the view's starting state.
        pictures.frames.push_back(draw(*view, pixels, scale));
        if (animated) tick();
    }
    // The window is destroyed before the view, being declared later, so the view has to leave it
    // here.
    view->moveToWindow(nullptr);
    pictures.scale = scale;
    pictures.period = animated ? cycle->tickPeriod : 0.0;
    return pictures;
}

}  // namespace spotlark
