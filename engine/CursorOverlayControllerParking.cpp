// The 120 Hz sampling sleeps while the pointer rests and the overlay is hidden: then nothing
// can change until the pointer moves, a reveal shows the overlay, or the cooldown runs out.
// The motion monitor reports the first two kinds of movement, the reveals resume sampling
// themselves, and a one-shot deadline stands in for the tick that would meet the cooldown.
#include <QPointer>
#include <cmath>

#include "engine/CursorOverlayController.h"
#include "engine/ElapsedTime.h"
#include "platform/MainQueue.h"
#include "platform/MotionMonitor.h"
#include "platform/OverlaySurface.h"

namespace spotlark {
namespace {

// Short pauses between movements stay on the running timer, so a moving hand never waits for
// a resume.
constexpr Duration kRestBeforeParking = 1.0;
// Bounds how late a pointer moved by a program, which no device reports, is noticed.
constexpr Duration kParkedSamplePeriod = 0.25;

}  // namespace

void CursorOverlayController::connectMotionMonitor() {
    MotionMonitor* monitor = env_.motionMonitor;
    if (!monitor) return;
    connect(monitor, &MotionMonitor::rawMotion, this, &CursorOverlayController::handleRawMotion);
    connect(monitor, &MotionMonitor::pointerSampled, this,
            &CursorOverlayController::handlePointerSampled);
}

// Only after a tick that found the overlay hidden: such a tick has done everything a further
// still tick would do, apart from meeting the cooldown. The rest counts from the timer's start
// too, since before that nobody looked: right after enabling, lastMovedAt_ may be long past.
bool CursorOverlayController::isRestingHidden() const {
    const Instant restingSince = std::max(lastMovedAt_, pollTimerStartedAt_);
    return window_ && !window_->isVisible() &&
           hasElapsed(restingSince, kRestBeforeParking, env_.clock.now());
}

void CursorOverlayController::parkIfResting() {
    if (!pollTimer_ || !env_.motionMonitor || !env_.motionMonitor->isAvailable()) return;
    if (!isRestingHidden()) return;
    pollTimer_.reset();
    isSamplingParked_ = true;
    env_.motionMonitor->startWatching(kParkedSamplePeriod);
    armCooldownDeadline();
}

void CursorOverlayController::resumeSampling() {
    if (!isSamplingParked_) return;
    stopParking();
    startPollTimer();
}

// lastMouseLocation_ still holds the sample taken before the rest, so this tick measures the
// whole travel since then, as the running timer would have.
void CursorOverlayController::resumeSamplingWithTick() {
    if (!isSamplingParked_) return;
    resumeSampling();
    tick();
}

void CursorOverlayController::stopParking() {
    cancelCooldownDeadline();
    if (!isSamplingParked_) return;
    isSamplingParked_ = false;
    env_.motionMonitor->stopWatching();
}

void CursorOverlayController::handleRawMotion() {
    if (isSamplingParked_) resumeSamplingWithTick();
}

void CursorOverlayController::handlePointerSampled(QPointF position) {
    if (!isSamplingParked_) return;
    // Exact comparison, as the tick's distance is: any movement at all counts.
    if (lastMouseLocation_ && position.x() == lastMouseLocation_->x() &&
        position.y() == lastMouseLocation_->y()) {
        return;
    }
    resumeSamplingWithTick();
}

// The running timer meets the cooldown at its first tick at or after lastMovedAt_ plus the
// cooldown; parked, the tick runs at that instant.
void CursorOverlayController::armCooldownDeadline(Duration minimumDelay) {
    cancelCooldownDeadline();
    if (!isSamplingParked_ || isCooldownSatisfied_) return;
    const Duration delay = lastMovedAt_ + cooldownDuration_ - env_.clock.now();
    // An infinite or undefined cooldown is never met by resting.
    if (!std::isfinite(delay)) return;
    QPointer<CursorOverlayController> self(this);
    cooldownDeadline_ = env_.queue.schedule(std::max(delay, minimumDelay), [self] {
        if (self) self->runCooldownDeadline();
    });
}

void CursorOverlayController::runCooldownDeadline() {
    cooldownDeadline_.reset();
    tick();
    // A tick that saw the pointer moved by a program, or revealed the overlay, ends the rest.
    if (!isSamplingParked_) return;
    if (!isRestingHidden()) {
        resumeSampling();
        return;
    }
    // At huge times the sum behind the deadline can round below the difference the tick
    // compares; never retry faster than the running timer would.
    armCooldownDeadline(kSamplingInterval);
}

void CursorOverlayController::cancelCooldownDeadline() {
    if (!cooldownDeadline_) return;
    cooldownDeadline_->cancel();
    cooldownDeadline_.reset();
}

}  // namespace spotlark
