#pragma once

#include <QObject>
#include <QPointF>
#include <memory>

#include "engine/SamplingSchedule.h"
#include "platform/Clock.h"

namespace spotlark {

class MainQueue;
class MotionMonitor;
class RepeatingTimer;
class SamplingClient;
class WorkItem;

// Looks at the pointer when the motion monitor reports a move, which it does for every move, a
// program's too, and never on a timer: with the overlay hidden and the pointer at rest nothing
// runs but one deadline that meets the cooldown. A deadline also stands in for the look that
// shrinks the resting overlay away, at the very instant it falls due, and while the overlay is
// shown it goes back on top as often as the looks would put it there.
class PushedSampling final : public QObject, public SamplingSchedule {
    Q_OBJECT
public:
    PushedSampling(SamplingClient& client, Clock& clock, MainQueue& queue, MotionMonitor& monitor);
    ~PushedSampling() override;

    void watchClosely() override;
    void cooldownChanged() override { settle(); }
    // Nothing samples: the schedule is parked on the monitor for as long as it runs.
    bool hasTimer() const override { return true; }
    bool isParked() const override { return true; }
    bool isParkedWhileShown() const override;

private:
    void handlePointerMoved(QPointF position);
    // Arms the one deadline that matters for the overlay's state now, and keeps the shown
    // overlay on top.
    void settle(Duration minimumDelay = 0.0);
    // Settles once the caller is done: a reveal or a shrink tells the schedule before it has
    // changed the overlay, and a reveal's hold is set after it.
    void settleSoon();
    void runDeadline();

    SamplingClient& client_;
    Clock& clock_;
    MainQueue& queue_;
    MotionMonitor& monitor_;
    std::unique_ptr<WorkItem> deadline_;
    std::unique_ptr<RepeatingTimer> keepOnTop_;
};

}  // namespace spotlark
