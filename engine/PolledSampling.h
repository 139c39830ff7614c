#pragma once

#include <QObject>
#include <QPointF>
#include <memory>
#include <optional>

#include "engine/GenerationToken.h"
#include "engine/SamplingSchedule.h"
#include "platform/Clock.h"

namespace spotlark {

class MainQueue;
class MotionMonitor;
class RepeatingTimer;
class SamplingClient;
class WorkItem;

// Looks at the pointer 120 times a second, on a fixed grid, where only reading it tells where
// it is. With a motion monitor that is available, the samples park while nothing can change
// without the pointer moving (hidden at rest, or shown and still); while a surface that follows
// the pointer reads it for a fast device, they pause. Either way each decision comes at the
// sample at which the timer running throughout would have made it.
class PolledSampling final : public QObject, public SamplingSchedule {
    Q_OBJECT
public:
    // `monitor` may be null: then the samples never park.
    PolledSampling(SamplingClient& client, Clock& clock, MainQueue& queue, MotionMonitor* monitor);
    ~PolledSampling() override;

    void watchClosely() override;
    void cooldownChanged() override;
    bool hasTimer() const override {
        return pollTimer_ != nullptr || isSamplingParked_ || gridResume_ != nullptr;
    }
    bool isParked() const override { return isSamplingParked_; }
    bool isParkedWhileShown() const override { return isSamplingParked_ && isParkedShown_; }

    static constexpr Duration kSamplingInterval = 1.0 / 120.0;

private:
    void startPollTimer();
    // One sample and what follows it: the decision, following, parking and holding.
    void sample();

    // Parked sampling: the timer sleeps while nothing can change without the pointer moving.
    bool isRestingHidden() const;
    bool isRestingShown() const;
    void parkIfResting();
    void parkShown();
    void resumeSampling();
    void resumeSamplingWithTick();
    void stopParking();
    void handleRawMotion();
    void handlePointerSampled(QPointF position);
    void armCooldownDeadline(Duration minimumDelay = 0.0);
    void runCooldownDeadline();
    void cancelCooldownDeadline();
    void takeFollowedMotion();
    bool putOffShownHide();

    // Held sampling: the surface reads the pointer while a fast device moves the overlay.
    void holdSamplingWhileFollowing();
    void startUnsampledTicks();
    void handBackSampling(GenerationToken token, Duration sinceFollowedMotion);
    void stopHoldingSampling();
    void resumeSamplingOnGrid(Instant sample);
    void cancelGridResume();
    Instant firstSampleAfter(Instant instant) const;
    Instant firstSampleReaching(Instant deadline) const;
    void noteMotionAt(Instant motion);

    SamplingClient& client_;
    Clock& clock_;
    MainQueue& queue_;
    MotionMonitor* monitor_;

    std::unique_ptr<RepeatingTimer> pollTimer_;
    bool isSamplingParked_ = false;
    // Which of the two parked states: on the shown overlay, or on the hidden one.
    bool isParkedShown_ = false;
    bool isSamplingHeld_ = false;
    GenerationToken samplingHoldToken_;
    // The sample at which the timer starts again on its grid, after a hold or a shown park.
    std::unique_ptr<WorkItem> gridResume_;
    Instant gridResumeAt_ = kDistantFuture;
    Instant pollTimerStartedAt_ = kDistantPast;
    // Since this schedule began, samples or the motion monitor have watched the pointer
    // without a gap.
    Instant startedAt_ = kDistantPast;
    std::unique_ptr<WorkItem> cooldownDeadline_;
};

}  // namespace spotlark
