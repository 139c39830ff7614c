#include "platform/wayland/WaylandWindowPlacer.h"

#include "platform/wayland/CompositorBridge.h"

namespace spotlark {

// Qt's global coordinates on Wayland are the compositor's layout (LayoutCoordinates).
std::optional<QRect> WaylandWindowPlacer::placeNextWindow(const std::optional<QRect>& anchor) {
    std::optional<QRectF> placedBeside = anchor;
    if (!placedBeside) {
        const std::optional<QPointF> pointer = bridge_.pointer();
        if (!pointer) return std::nullopt;
        placedBeside = QRectF(*pointer, QSizeF(0, 0));
    }
    if (!bridge_.placeNextWindow(*placedBeside)) return std::nullopt;
    // The plugin takes the anchor in whole units, as QRectF::toRect rounds it.
    return placedBeside->toRect();
}

}  // namespace spotlark
