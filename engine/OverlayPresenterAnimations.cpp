// Fade-in, shrink-out and the flash pulse. Completions arrive later, when the engine may have
// moved on; generation tokens and flags make stale ones do nothing.
#include <QPointer>
#include <algorithm>
#include <iterator>

#include "engine/OverlayPresenter.h"
#include "platform/Animator.h"
#include "platform/MainQueue.h"
#include "platform/OverlaySurface.h"

namespace spotlark {
namespace {

constexpr Duration kFadeInDuration = 0.08;
constexpr Duration kShrinkOutDuration = 0.15;
// The system cursor returns just before the arrow has fully collapsed into the tip.
constexpr Duration kCursorRestoreDelay = 0.1275;
constexpr Duration kPulseStepDuration = 0.13;
constexpr double kPulseKeyframes[] = {1.5, 0.6, 1.5, 0.6, 1.5, 0.6, 1.0};

}  // namespace

void OverlayPresenter::fadeIn() {
    env_.animator.animateAlpha(window_, 1.0, kFadeInDuration, TimingCurve::easeOut());
}

void OverlayPresenter::shrinkOut() {
    if (!window_) return;
    isShrinkingOut_ = true;
    // A pulse still running (its hold was released early) would replace the shrink animation
    // with its next step, ordering the window out before the system cursor comes back.
    pulseToken_.advance();
    isPulsing_ = false;
    // Before the frame is read: it must not move on under the animation.
    syncFollowing();
    shrinkToken_.advance();
    const std::int64_t token = shrinkToken_.value;
    const QRectF target = anchoredFrame({0.0, 0.0});

    QPointer<OverlayPresenter> self(this);
    env_.queue.after(kCursorRestoreDelay, [self, token] {
        if (self && self->isShrinkingOut_ && self->shrinkToken_.value == token) {
            self->restoreRealCursor();
        }
    });
    env_.animator.animateFrame(window_, target, kShrinkOutDuration, TimingCurve::easeIn(),
                               [self, token] {
                                   if (!self || !self->isShrinkingOut_ ||
                                       self->shrinkToken_.value != token || !self->window_) {
                                       return;
                                   }
                                   self->window_->orderOut();
                                   self->isShrinkingOut_ = false;
                                   // The delayed restore may not have run yet (after a
                                   // suspend it can come late); it now finds the flag clear.
                                   self->restoreRealCursor();
                               });
}

void OverlayPresenter::pulse() {
    if (!window_) return;
    pulseToken_.advance();
    isPulsing_ = true;
    syncFollowing();
    runPulseStep(0, pulseToken_.value);
}

void OverlayPresenter::runPulseStep(std::size_t step, std::int64_t token) {
    // A newer pulse or closing the window owns isPulsing_ now.
    if (pulseToken_.value != token || !window_) return;
    if (step == std::size(kPulseKeyframes)) {
        isPulsing_ = false;
        return;
    }
    pulseStep_ = step;
    pulseStepEndsAt_ = env_.clock.now() + kPulseStepDuration;
    animatePulseStep(kPulseStepDuration);
}

void OverlayPresenter::animatePulseStep(Duration duration) {
    // Each step is a multiple of the size of the moment, so a pulse follows a new style or
    // scale instead of ending at the size it started with.
    pulseStepAnimation_.advance();
    const std::int64_t token = pulseToken_.value;
    const std::int64_t animation = pulseStepAnimation_.value;
    const std::size_t step = pulseStep_;
    const QRectF target = anchoredFrame(restingSize() * kPulseKeyframes[step]);
    QPointer<OverlayPresenter> self(this);
    env_.animator.animateFrame(window_, target, duration, TimingCurve::easeInEaseOut(),
                               [self, token, animation, step] {
                                   // A replaced animation of this step ends without a word.
                                   if (self && self->pulseStepAnimation_.value == animation) {
                                       self->runPulseStep(step + 1, token);
                                   }
                               });
}

void OverlayPresenter::continuePulseStep() {
    if (!isPulsing_ || !window_) return;
    animatePulseStep(std::max(pulseStepEndsAt_ - env_.clock.now(), 0.0));
}

}  // namespace spotlark
