// The running samples, and how they pause while a surface that follows the pointer reads it.
//
// While a fast device moves the shown overlay, the surface that follows it reads the pointer
// at least as often as the 120 Hz samples would, and says when the device rests. Meanwhile the
// samples pause: a slow tick keeps the window on top and notes the motion. When the surface
// hands sampling back, the motion counts from where the samples would have seen it, and they
// resume on their grid: each decision (the hide delay above all) comes within one sampling
// interval of where the samples running throughout would have made it. The sampler parked on
// the shown overlay pauses and resumes on the same grid.
#include "engine/PolledSampling.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "engine/ElapsedTime.h"
#include "engine/SamplingClient.h"
#include "platform/MainQueue.h"
#include "platform/MotionMonitor.h"
#include "platform/OverlaySurface.h"

namespace spotlark {

PolledSampling::PolledSampling(SamplingClient& client, Clock& clock, MainQueue& queue,
                               MotionMonitor* monitor)
    : client_(client), clock_(clock), queue_(queue), monitor_(monitor) {
    if (monitor_) {
        connect(monitor_, &MotionMonitor::rawMotion, this, &PolledSampling::handleRawMotion);
        connect(monitor_, &MotionMonitor::pointerSampled, this,
                &PolledSampling::handlePointerSampled);
    }
    startedAt_ = clock_.now();
    startPollTimer();
}

// A parked sampler's watch would keep the monitor waking up for nobody.
PolledSampling::~PolledSampling() {
    pollTimer_.reset();
    stopParking();
    stopHoldingSampling();
}

void PolledSampling::watchClosely() {
    resumeSampling();
}

// The running timer reads the new value at its next tick; a parked one must move its deadline.
void PolledSampling::cooldownChanged() {
    if (isSamplingParked_) armCooldownDeadline();
}

void PolledSampling::startPollTimer() {
    pollTimerStartedAt_ = clock_.now();
    QPointer<PolledSampling> self(this);
    pollTimer_ = queue_.repeat(kSamplingInterval, [self] {
        if (self) self->sample();
    });
}

void PolledSampling::sample() {
    client_.look(std::nullopt);
    client_.syncFollowing();
    parkIfResting();
    holdSamplingWhileFollowing();
}

void PolledSampling::holdSamplingWhileFollowing() {
    if (!pollTimer_ || isSamplingHeld_ || isSamplingParked_ || !client_.isFollowingPointer()) {
        return;
    }
    QPointer<PolledSampling> self(this);
    const GenerationToken token = samplingHoldToken_;
    const bool held = client_.surface()->holdSampling([self, token](Duration sinceFollowedMotion) {
        if (self) self->handBackSampling(token, sinceFollowedMotion);
    });
    if (!held) return;
    isSamplingHeld_ = true;
    // pollTimerStartedAt_ keeps the origin of the samples' grid, which noteMotionAt() needs.
    startUnsampledTicks();
}

// Replaces the samples while they pause on the shown overlay. Nothing to decide meanwhile:
// the window only goes back on top, as a sample would have put it, and following is
// confirmed, which lets the surface notice a new primary screen (it then stops following and
// hands sampling back).
void PolledSampling::startUnsampledTicks() {
    QPointer<PolledSampling> self(this);
    pollTimer_ = queue_.repeat(SamplingClient::kReorderFrontPeriod, [self] {
        if (self) self->client_.keepOnTop();
    });
}

// Following stops only through the surface, which then hands sampling back too. The last
// followed position is taken here, so that the next sample does not count it as movement at
// its own time.
void PolledSampling::handBackSampling(GenerationToken token, Duration sinceFollowedMotion) {
    if (!isSamplingHeld_ || token != samplingHoldToken_) return;
    if (const std::optional<QPointF> followed = client_.surface()->takeFollowedPointer()) {
        client_.setLastPointer(*followed);
    }
    const Instant now = clock_.now();
    noteMotionAt(now - sinceFollowedMotion);
    stopHoldingSampling();
    pollTimer_.reset();
    resumeSamplingOnGrid(firstSampleAfter(now));
}

// The timer starts again at `sample`, an instant of its grid, with the sample that the timer
// running throughout would have taken there. A resume already due sooner stands.
void PolledSampling::resumeSamplingOnGrid(Instant sample) {
    if (gridResume_ && gridResumeAt_ <= sample) return;
    cancelGridResume();
    gridResumeAt_ = sample;
    QPointer<PolledSampling> self(this);
    gridResume_ = queue_.schedule(std::max(sample - clock_.now(), 0.0), [self] {
        if (!self) return;
        self->gridResume_.reset();
        self->gridResumeAt_ = kDistantFuture;
        if (self->isParkedShown_ && self->putOffShownHide()) return;
        self->stopParking();
        self->startPollTimer();
        self->sample();
    });
}

void PolledSampling::stopHoldingSampling() {
    isSamplingHeld_ = false;
    samplingHoldToken_.advance();
    cancelGridResume();
}

void PolledSampling::cancelGridResume() {
    if (gridResume_) gridResume_->cancel();
    gridResume_.reset();
    gridResumeAt_ = kDistantFuture;
}

// The first instant of the samples' grid after `instant`.
Instant PolledSampling::firstSampleAfter(Instant instant) const {
    const double ticks = std::floor((instant - pollTimerStartedAt_) / kSamplingInterval + 1e-6);
    return pollTimerStartedAt_ + (std::max(ticks, -1.0) + 1.0) * kSamplingInterval;
}

// The first instant of the samples' grid at which a tick finds `deadline` reached: the one
// after the interval that ends at the deadline, or the next when the tick's own rounding
// leaves that one short of it.
Instant PolledSampling::firstSampleReaching(Instant deadline) const {
    const Instant sample = firstSampleAfter(deadline - kSamplingInterval);
    return hasReached(deadline, sample) ? sample : sample + kSamplingInterval;
}

// The running samples would have seen the motion at their first sample after it, which may be
// a few milliseconds after now.
void PolledSampling::noteMotionAt(Instant motion) {
    if (!std::isfinite(motion)) return;
    client_.noteMovedAt(firstSampleAfter(motion));
}

}  // namespace spotlark
