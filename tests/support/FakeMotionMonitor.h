#pragma once

#include <memory>

#include "platform/MainQueue.h"
#include "platform/MotionMonitor.h"
#include "platform/PointerSource.h"

namespace spotlark::testing {

// Device motion as tests report it, and the periodic sample taken on the virtual timeline.
class FakeMotionMonitor final : public MotionMonitor {
public:
    FakeMotionMonitor(MainQueue& queue, PointerSource& pointer);

    bool isAvailable() const override { return available; }
    void startWatching(Duration samplePeriod) override;
    void stopWatching() override { sampler_.reset(); }
    void setFollowing(bool following) override { isFollowing = following; }

    // What a mouse's movement makes the display send; it arrives from the event loop, after
    // the caller's own work.
    void reportRawMotion();
    bool isWatching() const { return sampler_ != nullptr; }

    bool available = true;
    // As a monitor that knows nothing of following: device motion is reported only while
    // watching.
    bool reportsOnlyWhileWatching = false;
    int watchStarts = 0;
    bool isFollowing = false;

private:
    MainQueue& queue_;
    PointerSource& pointer_;
    std::unique_ptr<RepeatingTimer> sampler_;
};

}  // namespace spotlark::testing
