#pragma once

#include <optional>

#include "platform/MotionMonitor.h"

namespace spotlark {

class CompositorBridge;

// Motion as the compositor plugin reports it. The plugin sees every move of the cursor, a
// program's warp included, so there is nothing to sample on a timer: while the pointer rests,
// nothing runs at all.
class WaylandMotionMonitor final : public MotionMonitor {
    Q_OBJECT
public:
    explicit WaylandMotionMonitor(CompositorBridge& bridge, QObject* parent = nullptr);
    ~WaylandMotionMonitor() override;

    // The plugin may come and go; whenever it is there it reports motion.
    bool isAvailable() const override { return true; }
    void startWatching(Duration samplePeriod) override;
    void stopWatching() override;

private:
    void handlePointerMoved(QPointF layoutPosition);

    CompositorBridge& bridge_;
    bool watching_ = false;
    std::optional<QPointF> previous_;
};

}  // namespace spotlark
