#pragma once

#include <QSizeF>

#include "engine/CursorStyle.h"
#include "platform/wayland/CompositorBridge.h"

namespace spotlark {

// The pictures of a style as its view draws them at `size` (logical units) on a device of
// `scale` pixels per unit: one, or for an animated view its whole picture cycle in order with
// the time between ticks. The scale is lowered where the pictures would exceed what the bridge
// carries.
CompositorBridge::Pictures renderStylePictures(CursorStyle style, QSizeF size, double scale);

}  // namespace spotlark
