// The overlay window: content, placement on the pointer, ordering in, the system cursor under
// the arrow, and closing.
#include "engine/OverlayPresenter.h"

#include "engine/ElapsedTime.h"
#include "engine/OverlayGeometry.h"
#include "engine/SamplingClient.h"
#include "platform/Animator.h"
#include "platform/Clock.h"
#include "platform/OverlaySurface.h"
#include "platform/PointerSource.h"
#include "platform/SystemCursor.h"

namespace spotlark {

OverlayPresenter::OverlayPresenter(EngineEnvironment& environment) : env_(environment) {}

void OverlayPresenter::setLook(CursorStyle style, double scale) {
    style_ = style;
    scale_ = scale;
}

QSizeF OverlayPresenter::restingSize() const {
    return overlaySize(style_, scale_);
}

void OverlayPresenter::open() {
    window_ = env_.makeSurface();
}

void OverlayPresenter::close() {
    if (window_) {
        window_->orderOut();
        window_.reset();
    }
    isShrinkingOut_ = false;
    lastOrderedFrontAt_ = kDistantPast;
    pulseToken_.advance();
    isPulsing_ = false;
    shrinkToken_.advance();
    restoreRealCursor();
}

bool OverlayPresenter::isVisible() const {
    return window_ && window_->isVisible();
}

void OverlayPresenter::rebuildContent(std::optional<QPointF> lastKnown) {
    if (!window_) return;
    const QRectF frame = window_->frame();
    setWindowFrame({frame.topLeft(), restingSize()}, true);
    window_->installContent(env_.makeContent(style_));
    window_->invalidateShadow();
    place(pointerOr(lastKnown));
}

void OverlayPresenter::place(QPointF pointer) {
    if (!window_) return;
    if (isShrinkingOut_) {
        // Abandons the shrink-out: its completion finds the flag cleared and does nothing.
        isShrinkingOut_ = false;
        setWindowFrame({window_->frame().topLeft(), restingSize()}, false);
    }
    const QSizeF size = window_->frame().size();
    setWindowFrame({anchoredOrigin(style_, pointer, size), size}, true);
}

// While the overlay is on screen and keeps its size, the platform keeps it on the pointer as
// devices move it, between looks, up to 8 ms sooner. Only the window moves: what the movement
// means (the hide delay, the system cursor) stays the looks' to decide, on their own clock,
// even while they pause for a fast device (PolledSampling.cpp).
void OverlayPresenter::syncFollowing() {
    if (!window_) return;
    window_->setFollowsPointer(
        isFollowingPointer()
            ? std::optional(anchoredOrigin(style_, QPointF(), window_->frame().size()))
            : std::nullopt);
}

QRectF OverlayPresenter::anchoredFrame(QSizeF size) const {
    if (!window_) return {};
    return spotlark::anchoredFrame(style_, window_->frame(), size);
}

void OverlayPresenter::show(std::optional<QPointF> lastKnown) {
    if (!window_) return;
    isShrinkingOut_ = false;
    if (!window_->isVisible()) {
        setWindowFrame({window_->frame().topLeft(), restingSize()}, false);
        window_->invalidateShadow();
        place(pointerOr(lastKnown));
        window_->setAlpha(0.0);
        window_->orderFront();
        lastOrderedFrontAt_ = env_.clock.now();
    }
    fadeIn();
    syncFollowing();
}

void OverlayPresenter::keepOnTop() {
    if (!window_) return;
    window_->orderFront();
    lastOrderedFrontAt_ = env_.clock.now();
    syncFollowing();
}

void OverlayPresenter::keepOnTopIfDue() {
    const Instant now = env_.clock.now();
    if (!hasElapsed(lastOrderedFrontAt_, SamplingClient::kReorderFrontPeriod, now)) return;
    window_->orderFront();
    lastOrderedFrontAt_ = now;
}

void OverlayPresenter::hideRealCursor() {
    // The ring styles surround the system cursor, which stays visible inside them.
    if (style_ != CursorStyle::enlarge || isRealCursorHidden_) return;
    env_.systemCursor.hide();
    isRealCursorHidden_ = true;
}

void OverlayPresenter::restoreRealCursor() {
    if (!isRealCursorHidden_) return;
    env_.systemCursor.show();
    isRealCursorHidden_ = false;
}

void OverlayPresenter::setWindowFrame(const QRectF& frame, bool redisplay) {
    // A frame set directly wins over an animation in flight, which would otherwise keep
    // moving the window on its next step.
    env_.animator.cancelFrameAnimation(*window_);
    window_->setFrame(frame, redisplay);
    continuePulseStep();
}

QPointF OverlayPresenter::pointerOr(std::optional<QPointF> lastKnown) const {
    return lastKnown ? *lastKnown : env_.pointer.position();
}

}  // namespace spotlark
