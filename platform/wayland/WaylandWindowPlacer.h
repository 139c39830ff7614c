#pragma once

#include "platform/WindowPlacer.h"

namespace spotlark {

class CompositorBridge;

// Asks the compositor plugin to place the next window (PlaceNextWindow), at the cursor's
// position as the plugin knows it where no anchor is given: Qt's idea of the pointer is only
// where it last crossed one of Spotlark's own windows.
class WaylandWindowPlacer final : public WindowPlacer {
public:
    explicit WaylandWindowPlacer(CompositorBridge& bridge) : bridge_(bridge) {}

    std::optional<QRect> placeNextWindow(const std::optional<QRect>& anchor) override;

private:
    CompositorBridge& bridge_;
};

}  // namespace spotlark
