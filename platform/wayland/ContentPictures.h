#pragma once

#include <QSizeF>

#include "platform/wayland/CompositorBridge.h"

namespace spotlark {

class OverlayContent;

// The pictures of the overlay's content as it draws them at `size` (logical units) on a device
// of `scale` pixels per unit: one, or for animated content its whole picture cycle in order
// with the time between ticks. The scale is lowered where the pictures would exceed what the
// bridge carries. Sizes the content to `size`.
CompositorBridge::Pictures renderContentPictures(OverlayContent& content, QSizeF size,
                                                 double scale);

}  // namespace spotlark
