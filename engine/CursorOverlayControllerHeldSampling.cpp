// While a fast device moves the shown overlay, the surface that follows it reads the pointer
// at least as often as the 120 Hz samples would, and says when the device rests. Meanwhile the
// samples pause: a slow tick keeps the window on top and notes the motion. When the surface
// hands sampling back, the motion counts from where the samples would have seen it, and they
// resume on their grid: each decision (the hide delay above all) comes within one sampling
// interval of where the samples running throughout would have made it. The sampler parked on
// the shown overlay pauses and resumes on the same grid.
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "engine/CursorOverlayController.h"
#include "engine/ElapsedTime.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/OverlaySurface.h"

namespace spotlark {

void CursorOverlayController::holdSamplingWhileFollowing() {
    if (!pollTimer_ || isSamplingHeld_ || isSamplingParked_ || !isFollowingPointer()) return;
    QPointer<CursorOverlayController> self(this);
    const GenerationToken token = samplingHoldToken_;
    const bool held = window_->holdSampling([self, token](Duration sinceFollowedMotion) {
        if (self) self->handBackSampling(token, sinceFollowedMotion);
    });
    if (!held) return;
    isSamplingHeld_ = true;
    // pollTimerStartedAt_ keeps the origin of the samples' grid, which noteMotionAt() needs.
    startUnsampledTicks();
}

// Replaces the samples while they pause on the shown overlay.
void CursorOverlayController::startUnsampledTicks() {
    QPointer<CursorOverlayController> self(this);
    pollTimer_ = env_.queue.repeat(kReorderFrontPeriod, [self] {
        if (self) self->unsampledTick();
    });
}

// Nothing to decide while the samples pause: the window only goes back on top, as a sample
// would have put it, and following is confirmed, which lets the surface notice a new primary
// screen (it then stops following and hands sampling back).
void CursorOverlayController::unsampledTick() {
    if (!window_) return;
    window_->orderFront();
    lastOrderedFrontAt_ = env_.clock.now();
    syncMotionFollowing();
}

// Following stops only through the surface, which then hands sampling back too. The last
// followed position is taken here, so that the next sample does not count it as movement at
// its own time.
void CursorOverlayController::handBackSampling(GenerationToken token,
                                               Duration sinceFollowedMotion) {
    if (!isSamplingHeld_ || token != samplingHoldToken_) return;
    if (const std::optional<QPointF> followed = window_->takeFollowedPointer()) {
        lastMouseLocation_ = *followed;
    }
    const Instant now = env_.clock.now();
    noteMotionAt(now - sinceFollowedMotion);
    stopHoldingSampling();
    pollTimer_.reset();
    resumeSamplingOnGrid(firstSampleAfter(now));
}

// The timer starts again at `sample`, an instant of its grid, with the sample that the timer
// running throughout would have taken there. A resume already due sooner stands.
void CursorOverlayController::resumeSamplingOnGrid(Instant sample) {
    if (gridResume_ && gridResumeAt_ <= sample) return;
    cancelGridResume();
    gridResumeAt_ = sample;
    QPointer<CursorOverlayController> self(this);
    gridResume_ = env_.queue.schedule(std::max(sample - env_.clock.now(), 0.0), [self] {
        if (!self) return;
        self->gridResume_.reset();
        self->gridResumeAt_ = kDistantFuture;
        if (self->isParkedShown_ && self->putOffShownHide()) return;
        self->stopParking();
        self->startPollTimer();
        self->sample();
    });
}

void CursorOverlayController::stopHoldingSampling() {
    isSamplingHeld_ = false;
    samplingHoldToken_.advance();
    cancelGridResume();
}

void CursorOverlayController::cancelGridResume() {
    if (gridResume_) gridResume_->cancel();
    gridResume_.reset();
    gridResumeAt_ = kDistantFuture;
}

// The first instant of the samples' grid after `instant`.
Instant CursorOverlayController::firstSampleAfter(Instant instant) const {
    const double ticks = std::floor((instant - pollTimerStartedAt_) / kSamplingInterval + 1e-6);
    return pollTimerStartedAt_ + (std::max(ticks, -1.0) + 1.0) * kSamplingInterval;
}

// The first instant of the samples' grid at which a tick finds `deadline` reached: the one
// after the interval that ends at the deadline, or the next when the tick's own rounding
// leaves that one short of it.
Instant CursorOverlayController::firstSampleReaching(Instant deadline) const {
    const Instant sample = firstSampleAfter(deadline - kSamplingInterval);
    return hasReached(deadline, sample) ? sample : sample + kSamplingInterval;
}

// The running samples would have seen the motion at their first sample after it, which may be
// a few milliseconds after now.
void CursorOverlayController::noteMotionAt(Instant motion) {
    if (!std::isfinite(motion)) return;
    lastMovedAt_ = std::max(lastMovedAt_, firstSampleAfter(motion));
}

}  // namespace spotlark
