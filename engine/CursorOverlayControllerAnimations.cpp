// Fade-in, shrink-out and the flash pulse. Completions arrive later, when the engine may have
// moved on; generation tokens and flags make stale ones do nothing.
#include <QPointer>

#include "engine/CursorOverlayController.h"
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

void CursorOverlayController::fadeIn() {
    env_.animator.animateAlpha(window_, 1.0, kFadeInDuration, TimingCurve::easeOut());
}

void CursorOverlayController::shrinkOut() {
    if (!window_) return;
    isShrinkingOut_ = true;
    isCooldownSatisfied_ = false;
    forcedVisibleUntil_.reset();
    // A pulse still running (its hold was released early) would replace the shrink animation
    // with its next step, ordering the window out before the system cursor comes back.
    pulseToken_.advance();
    isPulsing_ = false;
    shrinkToken_.advance();
    const std::int64_t token = shrinkToken_.value;
    const QRectF target = anchoredFrame({0.0, 0.0});

    QPointer<CursorOverlayController> self(this);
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
                               });
}

void CursorOverlayController::pulse() {
    if (!window_) return;
    const QSizeF base = currentOverlaySize();
    std::vector<QSizeF> sizes;
    for (double factor : kPulseKeyframes) sizes.push_back(base * factor);
    pulseToken_.advance();
    isPulsing_ = true;
    runPulseStep(std::move(sizes), pulseToken_.value);
}

void CursorOverlayController::runPulseStep(std::vector<QSizeF> sizes, std::int64_t token) {
    // A newer pulse or a tear-down owns isPulsing_ now.
    if (pulseToken_.value != token || !window_) return;
    if (sizes.empty()) {
        isPulsing_ = false;
        return;
    }
    const QSizeF size = sizes.front();
    sizes.erase(sizes.begin());
    QPointer<CursorOverlayController> self(this);
    env_.animator.animateFrame(window_, anchoredFrame(size), kPulseStepDuration,
                               TimingCurve::easeInEaseOut(),
                               [self, rest = std::move(sizes), token]() mutable {
                                   if (self) self->runPulseStep(std::move(rest), token);
                               });
}

}  // namespace spotlark
