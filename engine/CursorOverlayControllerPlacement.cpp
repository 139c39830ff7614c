// The overlay window: content, placement on the pointer, ordering in, the system cursor under
// the arrow, and tear-down.
#include "engine/CursorOverlayController.h"
#include "engine/OverlayGeometry.h"
#include "engine/SamplingSchedule.h"
#include "platform/Animator.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/OverlaySurface.h"
#include "platform/PointerSource.h"
#include "platform/SystemCursor.h"

namespace spotlark {

void CursorOverlayController::rebuildContent() {
    if (!window_) return;
    const QRectF frame = window_->frame();
    setWindowFrame({frame.topLeft(), currentOverlaySize()}, true);
    window_->installContent(env_.makeContent(style_));
    window_->invalidateShadow();
    placeOverlay(currentPointerOrLastKnown());
}

void CursorOverlayController::placeOverlay(QPointF pointer) {
    if (!window_) return;
    if (isShrinkingOut_) {
        // Abandons the shrink-out: its completion finds the flag cleared and does nothing.
        isShrinkingOut_ = false;
        setWindowFrame({window_->frame().topLeft(), currentOverlaySize()}, false);
    }
    const QSizeF size = window_->frame().size();
    setWindowFrame({anchoredOrigin(style_, pointer, size), size}, true);
}

// While the overlay is on screen and keeps its size, the platform keeps it on the pointer as
// devices move it, between samples, up to 8 ms sooner. Only the window moves: what the
// movement means (the hide delay, the system cursor) stays the looks' to decide, on their own
// clock, even while they pause for a fast device (PolledSampling.cpp).
void CursorOverlayController::syncMotionFollowing() {
    if (!window_) return;
    window_->setFollowsPointer(
        isFollowingPointer()
            ? std::optional(anchoredOrigin(style_, QPointF(), window_->frame().size()))
            : std::nullopt);
}

bool CursorOverlayController::isShown() const {
    return window_ && window_->isVisible() && !isShrinkingOut_;
}

bool CursorOverlayController::isFollowingPointer() const {
    return isShown() && !isPulsing_;
}

QRectF CursorOverlayController::anchoredFrame(QSizeF size) const {
    if (!window_) return {};
    return spotlark::anchoredFrame(style_, window_->frame(), size);
}

void CursorOverlayController::showOverlay() {
    if (!window_) return;
    // From here on the overlay is on screen, where the pointer is watched closely.
    if (schedule_) schedule_->watchClosely();
    isShrinkingOut_ = false;
    if (!window_->isVisible()) {
        setWindowFrame({window_->frame().topLeft(), currentOverlaySize()}, false);
        window_->invalidateShadow();
        placeOverlay(currentPointerOrLastKnown());
        window_->setAlpha(0.0);
        window_->orderFront();
        lastOrderedFrontAt_ = env_.clock.now();
    }
    fadeIn();
    syncMotionFollowing();
}

void CursorOverlayController::revealAtPointer() {
    if (!window_) return;
    const QPointF pointer = env_.pointer.position();
    lastMouseLocation_ = pointer;
    placeOverlay(pointer);
    lastMovedAt_ = env_.clock.now();
    showOverlay();
    hideRealCursor();
}

void CursorOverlayController::hideRealCursor() {
    // The ring styles surround the system cursor, which stays visible inside them.
    if (style_ != CursorStyle::enlarge || isRealCursorHidden_) return;
    env_.systemCursor.hide();
    isRealCursorHidden_ = true;
}

void CursorOverlayController::restoreRealCursor() {
    if (!isRealCursorHidden_) return;
    env_.systemCursor.show();
    isRealCursorHidden_ = false;
}

void CursorOverlayController::tearDown() {
    schedule_.reset();
    if (window_) {
        window_->orderOut();
        window_.reset();
    }
    lastMouseLocation_.reset();
    accumulatedWakeDistance_ = 0.0;
    isCooldownSatisfied_ = false;
    isShrinkingOut_ = false;
    forcedVisibleUntil_.reset();
    lastOrderedFrontAt_ = kDistantPast;
    isWakeRevealPending_ = false;
    if (wakeUnlockTimeoutWorkItem_) {
        wakeUnlockTimeoutWorkItem_->cancel();
        wakeUnlockTimeoutWorkItem_.reset();
    }
    pulseToken_.advance();
    isPulsing_ = false;
    shrinkToken_.advance();
    restoreRealCursor();
    syncMotionFollowing();
}

void CursorOverlayController::handleWillTerminate() {
    if (isEnabled_) tearDown();
}

void CursorOverlayController::setWindowFrame(const QRectF& frame, bool redisplay) {
    // A frame set directly wins over an animation in flight, which would otherwise keep
    // moving the window on its next step.
    env_.animator.cancelFrameAnimation(*window_);
    window_->setFrame(frame, redisplay);
    continuePulseStep();
}

QPointF CursorOverlayController::currentPointerOrLastKnown() {
    return lastMouseLocation_ ? *lastMouseLocation_ : env_.pointer.position();
}

}  // namespace spotlark
