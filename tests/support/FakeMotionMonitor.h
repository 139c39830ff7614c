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

    // What a mouse's movement makes the display send; it arrives from the event loop, after
    // the caller's own work.
    void reportRawMotion();
    bool isWatching() const { return sampler_ != nullptr; }

    bool available = true;
    int watchStarts = 0;
    // Each one reads the pointer once.
    int samplesTaken = 0;

private:
    MainQueue& queue_;
    PointerSource& pointer_;
    std::unique_ptr<RepeatingTimer> sampler_;
};

}  // namespace spotlark::testing
