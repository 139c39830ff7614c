#pragma once

#include <QTimer>

#include "platform/PointerSource.h"

namespace spotlark {

class CompositorBridge;

// The pointer as the compositor plugin last reported it. While the engine samples, the plugin
// is asked to report every motion, so a sample costs no round trip; a tenth of a second without
// samples (the engine parked, or switched off) ends that, so that the plugin keeping the
// overlay on the pointer meanwhile reports it only as often as that needs. The next sample
// asks the plugin once where nobody else listens.
class WaylandPointerSource final : public PointerSource {
public:
    explicit WaylandPointerSource(CompositorBridge& bridge);
    ~WaylandPointerSource() override;

    QPointF position() override;

    static constexpr int kListenAfterSampleMs = 100;

private:
    CompositorBridge& bridge_;
    QTimer stopListening_;
    // Without a plugin the pointer stays where it was last seen.
    QPointF last_;
};

}  // namespace spotlark
