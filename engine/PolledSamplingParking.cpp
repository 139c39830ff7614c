// The 120 Hz sampling sleeps while the pointer rests: then nothing can change until the
// pointer moves, a reveal or a setting acts, or a deadline passes. The motion monitor reports
// the first two kinds of movement, the reveals resume sampling themselves, and a one-shot
// deadline stands in for the tick that would meet the cooldown (overlay hidden) or shrink the
// overlay away (overlay shown).
//
// Shown, the sampler wakes on the grid of the samples it replaces, at the first one that
// would have seen the pointer move or the hide time pass: the decisions come at the same
// samples as they do with the timer running throughout. A surface that follows the pointer
// moves the shown overlay by itself, for devices and for programs alike, and the engine hears
// of that motion only when the hide falls due.
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ElapsedTime.h"
#include "engine/PolledSampling.h"
#include "engine/SamplingClient.h"
#include "engine/ScheduleAt.h"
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
// A program's warp moves the shown overlay visibly, so it is noticed within about one frame of
// the halo's animation; a monitor's or a following surface's check costs one wake-up, the
// timer's sample two.
constexpr Duration kShownParkedSamplePeriod = 1.0 / 30.0;

}  // namespace

// Only after a tick that found the overlay hidden: such a tick has done everything a further
// still tick would do, apart from meeting the cooldown. The rest counts from the start of
// these samples too, since before that nobody looked: the last motion may be long past then.
bool PolledSampling::isRestingHidden() const {
    const Instant restingSince = std::max(client_.lastMovedAt(), startedAt_);
    const OverlaySurface* surface = client_.surface();
    return surface && !surface->isVisible() &&
           hasElapsed(restingSince, kRestBeforeParking, clock_.now());
}

// Shown, one still sample is rest enough: the sampler resumes on its grid, so parking costs
// the next move no latency. A shrink or a pulse animates the window, which the samples follow.
bool PolledSampling::isRestingShown() const {
    return client_.isFollowingPointer() && !client_.sawMotionAtLastLook();
}

void PolledSampling::parkIfResting() {
    if (!pollTimer_ || isSamplingParked_ || isSamplingHeld_) return;
    if (!monitor_ || !monitor_->isAvailable()) return;
    if (isRestingShown()) {
        parkShown();
        return;
    }
    if (!isRestingHidden()) return;
    pollTimer_.reset();
    isSamplingParked_ = true;
    monitor_->startWatching(kParkedSamplePeriod);
    armCooldownDeadline();
}

void PolledSampling::parkShown() {
    isSamplingParked_ = true;
    isParkedShown_ = true;
    startUnsampledTicks();
    // A surface that follows the pointer moves the window by itself; what the motion means for
    // the engine, a later hide, is taken from it when the hide is due. Its own checks for a
    // warp cost no wake-up of the event loop.
    OverlaySurface* surface = client_.surface();
    if (surface->followsPointer()) {
        surface->setFollowsProgramMoves(kShownParkedSamplePeriod);
    } else {
        monitor_->startWatching(kShownParkedSamplePeriod);
    }
    // Only a sample may run the hide: it finds the time passed, or a warp that puts it off.
    if (const std::optional<Instant> hideAt = client_.hideTime()) {
        const Instant now = clock_.now();
        resumeSamplingOnGrid(std::max(firstSampleReaching(*hideAt), firstSampleAfter(now)));
    }
}

// Parked on the shown overlay, the surface moved the window with each device motion and each
// program's move it found, and told nobody: the last motion counts from the sample that would
// have seen it, and the pointer is where the surface put the window.
void PolledSampling::takeFollowedMotion() {
    OverlaySurface* surface = client_.surface();
    const std::optional<QPointF> followed = surface->takeFollowedPointer();
    if (!followed) return;
    // Back where it was, the pointer still moved: the samples would have seen it in between.
    client_.setLastPointer(*followed);
    if (const std::optional<Duration> since = surface->sinceFollowedMotion()) {
        noteMotionAt(clock_.now() - *since);
    }
}

// At the hide time of the parked shown overlay: a motion the surface followed since puts the
// hide off, and the sampler stays parked until the new time. True when it does. Without
// following, the motion resumed the samples already.
bool PolledSampling::putOffShownHide() {
    if (!client_.surface()->followsPointer()) return false;
    takeFollowedMotion();
    const std::optional<Instant> hideAt = client_.hideTime();
    if (!hideAt) return true;
    const Instant due = firstSampleReaching(*hideAt);
    if (due <= clock_.now()) return false;
    resumeSamplingOnGrid(due);
    return true;
}

// Hidden, the samples start afresh. Shown, they go on from the next instant of their grid, so
// that what the overlay does next comes at the sample the timer running throughout would have
// taken.
void PolledSampling::resumeSampling() {
    if (!isSamplingParked_) return;
    const bool wasShown = isParkedShown_;
    stopParking();
    if (wasShown) {
        resumeSamplingOnGrid(firstSampleAfter(clock_.now()));
    } else {
        startPollTimer();
    }
}

// The last look still holds the sample taken before the rest, so this tick measures the whole
// travel since then, as the running timer would have.
void PolledSampling::resumeSamplingWithTick() {
    if (!isSamplingParked_) return;
    resumeSampling();
    client_.look(std::nullopt);
}

// A resume on the grid that is still to come stays: it is the sampling that takes over.
void PolledSampling::stopParking() {
    cancelCooldownDeadline();
    if (!isSamplingParked_) return;
    // Shown, the timer runs the unsampled ticks.
    if (isParkedShown_) {
        pollTimer_.reset();
        if (OverlaySurface* surface = client_.surface()) {
            surface->setFollowsProgramMoves(std::nullopt);
        }
    }
    isSamplingParked_ = false;
    isParkedShown_ = false;
    monitor_->stopWatching();
}

// Shown, the monitor watches only when the surface cannot follow the pointer: the sample that
// would have seen the motion places the overlay.
void PolledSampling::handleRawMotion() {
    if (!isSamplingParked_) return;
    if (isParkedShown_) {
        resumeSamplingOnGrid(firstSampleAfter(clock_.now()));
    } else {
        resumeSamplingWithTick();
    }
}

void PolledSampling::handlePointerSampled(QPointF position) {
    if (!isSamplingParked_) return;
    // Where a surface that began following after the park has followed a device to is no
    // program's move.
    if (isParkedShown_) takeFollowedMotion();
    // Exact comparison, as the tick's distance is: any movement at all counts.
    const std::optional<QPointF> last = client_.lastPointer();
    if (last && position.x() == last->x() && position.y() == last->y()) return;
    // A sample due within one interval sees the move at the grid's own time.
    if (isParkedShown_ && gridResume_ && gridResumeAt_ <= firstSampleAfter(clock_.now())) {
        return;
    }
    resumeSamplingWithTick();
}

// The running timer meets the cooldown at its first tick at or after the last motion plus the
// cooldown; parked, the tick runs at that instant.
void PolledSampling::armCooldownDeadline(Duration minimumDelay) {
    cancelCooldownDeadline();
    // The shown overlay's rest ends in a shrink, which starts the cooldown afresh.
    if (!isSamplingParked_ || isParkedShown_) return;
    const std::optional<Instant> endsAt = client_.cooldownEndsAt();
    if (!endsAt) return;
    // An infinite or undefined cooldown is never met by resting.
    QPointer<PolledSampling> self(this);
    cooldownDeadline_ = scheduleAt(queue_, clock_.now(), *endsAt, minimumDelay, [self] {
        if (self) self->runCooldownDeadline();
    });
}

void PolledSampling::runCooldownDeadline() {
    cooldownDeadline_.reset();
    client_.look(std::nullopt);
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

void PolledSampling::cancelCooldownDeadline() {
    if (!cooldownDeadline_) return;
    cooldownDeadline_->cancel();
    cooldownDeadline_.reset();
}

}  // namespace spotlark
