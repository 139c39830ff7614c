#include "platform/wayland/WaylandWindowPlacer.h"

#include "platform/wayland/CompositorBridge.h"

namespace spotlark {

// Qt's global coordinates on Wayland are the compositor's layout (LayoutCoordinates).
bool WaylandWindowPlacer::placeNextWindow(const std::optional<QRect>& anchor) {
    if (anchor) return bridge_.placeNextWindow(QRectF(*anchor));
    const std::optional<QPointF> pointer = bridge_.pointer();
    return pointer && bridge_.placeNextWindow(QRectF(*pointer, QSizeF(0, 0)));
}

}  // namespace spotlark
