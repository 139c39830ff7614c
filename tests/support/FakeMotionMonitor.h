#pragma once

#include <memory>

#include "platform/MainQueue.h"
#include "platform/MotionMonitor.h"
#include "platform/PointerSource.h"

namespace spotlark::testing {

// Device motion as tests report it, and the periodic sample taken on the virtual timeline. With
// `everyMove`, as a compositor reports it instead: every move, a program's too, with its
// position, and no periodic sample.
class FakeMotionMonitor final : public MotionMonitor {
public:
    FakeMotionMonitor(MainQueue& queue, PointerSource& pointer);

    bool isAvailable() const override { return available; }
    void startWatching(Duration samplePeriod) override;
    void stopWatching() override;
    bool reportsEveryMove() const override { return everyMove; }

    // What a mouse's movement makes the display send; it arrives from the event loop, after
    // the caller's own work. Nothing from a monitor that reports every move.
    void reportRawMotion();
    // What any move of the pointer to `position` makes a monitor that reports every move send,
    // also from the event loop; nothing from another.
    void reportMove(QPointF position);
    bool isWatching() const { return watching_; }

    bool available = true;
    bool everyMove = false;
    int watchStarts = 0;
    // Each one reads the pointer once.
    int samplesTaken = 0;
    int movesReported = 0;

private:
    MainQueue& queue_;
    PointerSource& pointer_;
    bool watching_ = false;
    std::unique_ptr<RepeatingTimer> sampler_;
};

}  // namespace spotlark::testing
