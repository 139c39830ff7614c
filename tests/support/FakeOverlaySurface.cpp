/*
 * Stands in for an overlay window, recording what is asked of it and imitating one that follows
 * the pointer between the engine's samples. followPointer() moves the frame and, once motion is
 * fast, opens a period in which holdSampling() lets the surface read the pointer in the engine's
 * place. When the period runs out, motion slows or following stops, the handler given to
 * holdSampling() is called back through the timeline.
 */
#include "FakeOverlaySurface.h"

#include <utility>

#include "FakePointer.h"
#include "VirtualTimeline.h"

namespace spotlark::testing {

FakeOverlaySurface::FakeOverlaySurface(std::shared_ptr<SurfaceLog> log, bool canFollow,
                                       VirtualTimeline* timeline, const FakePointer* pointer)
    : canFollow(canFollow), log_(std::move(log)), timeline_(timeline), pointer_(pointer) {
    ++log_->created;
}

FakeOverlaySurface::~FakeOverlaySurface() {
    // The scheduled check captures this surface by raw pointer, so it must not run after
    // destruction.
    if (periodsCheck_) periodsCheck_->cancel();
    ++log_->destroyed;
}

void FakeOverlaySurface::setFrame(const QRectF& frame, bool) {
    // A move at the same size keeps following; a resize ends it, and with it any held sampling.
    if (frame.size() != frame_.size()) stopFollowing();
    frame_ = frame;
    frames.push_back(frame);
    ++framesSet;
}

void FakeOverlaySurface::orderFront() {
    visible_ = true;
    ++log_->orderFronts;
}

void FakeOverlaySurface::orderOut() {
    stopFollowing();
    visible_ = false;
    ++log_->orderOuts;
}

void FakeOverlaySurface::installContent(std::unique_ptr<OverlayContent> installed) {
    const auto* fake = dynamic_cast<const FakeOverlayContent*>(installed.get());
    content = fake ? std::optional(fake->style) : std::nullopt;
    ++contentInstalls;
}

void FakeOverlaySurface::setFollowsPointer(std::optional<QPointF> offset) {
    if (!canFollow || !offset) {
        stopFollowing();
    } else if (followOffset != offset) {
        // A new offset drops the position followed under the old one and ends the period. Setting
        // the same offset again changes nothing.
        stopFollowing();
        followOffset = offset;
    }
}

std::optional<QPointF> FakeOverlaySurface::takeFollowedPointer() {
    return std::exchange(followed_, std::nullopt);
}

bool FakeOverlaySurface::holdSampling(std::function<void(Duration sinceFollowedMotion)> handBack) {
    // Sampling can be held only during a period, so a refused caller has to keep sampling itself.
    if (!followOffset || !periodsEnd_) return false;
    handBack_ = std::move(handBack);
    ++log_->samplingHolds;
    return true;
}

std::optional<Duration> FakeOverlaySurface::sinceFollowedMotion() const {
    if (!followOffset || !followedMotionAt_ || !timeline_) return std::nullopt;
    return timeline_->now() - *followedMotionAt_;
}

void FakeOverlaySurface::setFollowsProgramMoves(std::optional<Duration> checkPeriod) {
    programMoveChecks_.reset();
    if (!checkPeriod || !timeline_ || !pointer_) return;
    programMoveChecks_ = timeline_->repeat(*checkPeriod, [this] { checkForProgramMove(); });
}

// Read as the platform reads it, on a connection of its own: not one of the engine's reads.
void FakeOverlaySurface::checkForProgramMove() {
    if (!followOffset || frame_.topLeft() == pointer_->at + *followOffset) return;
    frame_ = {pointer_->at + *followOffset, frame_.size()};
    frames.push_back(frame_);
    followed_ = pointer_->at;
    followedMotionAt_ = timeline_->now();
}

void FakeOverlaySurface::followPointer(QPointF pointer) {
    if (!followOffset) return;
    frame_ = {pointer + *followOffset, frame_.size()};
    frames.push_back(frame_);
    followed_ = pointer;
    if (!timeline_) return;
    const Instant now = timeline_->now();
    const bool fast = followedMotionAt_ && now - *followedMotionAt_ < kFastMotionGap;
    // Reports at 0, 5 and 10 ms give counts of 0, 1 and 2, so the third opens a period that ends
    // at 21 ms.
    fastInARow_ = fast ? fastInARow_ + 1 : 0;
    if (periodsEnd_ && !fast) {
        endPeriods();
    } else if (periodsEnd_ || fastInARow_ >= 2) {
        periodsEnd_ = now + kPeriod;
        // One check stays pending however many reports extend the period; endPeriodsIfDue() makes
        // up the difference.
        if (!periodsCheck_) {
            periodsCheck_ = timeline_->schedule(kPeriod, [this] { endPeriodsIfDue(); });
        }
    }
    followedMotionAt_ = now;
}

void FakeOverlaySurface::endPeriodsIfDue() {
    periodsCheck_.reset();
    const Instant now = timeline_->now();
    if (now < *periodsEnd_) {
        // If a report at 15 ms moved the end from 21 to 26 ms, the check at 21 ms waits 5 ms more.
        periodsCheck_ = timeline_->schedule(*periodsEnd_ - now, [this] { endPeriodsIfDue(); });
        return;
    }
    periodsEnd_.reset();
    handBack();
}

void FakeOverlaySurface::endPeriods() {
    periodsEnd_.reset();
    if (periodsCheck_) periodsCheck_->cancel();
    periodsCheck_.reset();
    handBack();
}

void FakeOverlaySurface::stopFollowing() {
    followOffset.reset();
    followed_.reset();
    endPeriods();
}

// As the platform does, from the event loop and not from within the call that ended it.
void FakeOverlaySurface::handBack() {
    // Taking the handler out first means each hold is handed back at most once, though several
    // paths lead here.
    std::function<void(Duration)> handBack = std::exchange(handBack_, nullptr);
    if (!handBack) return;
    const Duration since =
        followedMotionAt_ ? timeline_->now() - *followedMotionAt_ : kDistantFuture;
    // The elapsed time is fixed now, not on delivery, and the block does not capture the surface,
    // so it can run after the surface is gone. A stored handler implies a timeline, since periods
    // open only with one.
    timeline_->after(0.0, [handBack, since] { handBack(since); });
}

}  // namespace spotlark::testing
