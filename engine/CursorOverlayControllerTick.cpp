// The 120 Hz sample of the pointer and the visibility decision it drives.
#include <cmath>

#include "engine/CursorOverlayController.h"
#include "engine/ElapsedTime.h"
#include "platform/Clock.h"
#include "platform/OverlaySurface.h"
#include "platform/PointerSource.h"

namespace spotlark {

void CursorOverlayController::tick() {
    if (!window_) return;
    // Where following last put the overlay is where the pointer was at the last device
    // motion: no need to ask again.
    const std::optional<QPointF> followed = window_->takeFollowedPointer();
    const QPointF pointer = followed ? *followed : env_.pointer.position();
    double distance = 0.0;
    if (lastMouseLocation_) {
        distance = std::hypot(pointer.x() - lastMouseLocation_->x(),
                              pointer.y() - lastMouseLocation_->y());
    }
    lastMouseLocation_ = pointer;
    didLastTickSeeMotion_ = distance > 0.0;
    const Instant now = env_.clock.now();

    if (window_->isVisible() && !isShrinkingOut_) {
        if (hasElapsed(lastOrderedFrontAt_, kReorderFrontPeriod, now)) {
            window_->orderFront();
            lastOrderedFrontAt_ = now;
        }
        if (distance > 0.0) {
            // During a pulse the window stays put; it catches up at the next movement after.
            if (!isPulsing_) placeOverlay(pointer);
            lastMovedAt_ = now;
            hideRealCursor();
            return;
        }
        if (!hasElapsed(lastMovedAt_, kHideDelay, now)) return;
        if (!forcedVisibleUntil_ || hasReached(*forcedVisibleUntil_, now)) shrinkOut();
        return;
    }

    // Measures the rest before this sample: lastMovedAt_ is not yet updated for it.
    if (!isCooldownSatisfied_ && hasElapsed(lastMovedAt_, cooldownDuration_, now)) {
        isCooldownSatisfied_ = true;
    }
    if (distance > 0.0) {
        lastMovedAt_ = now;
        if (!isCooldownSatisfied_) {
            accumulatedWakeDistance_ = 0.0;
            return;
        }
        accumulatedWakeDistance_ += distance;
        if (accumulatedWakeDistance_ >= movementThreshold_) {
            accumulatedWakeDistance_ = 0.0;
            placeOverlay(pointer);
            showOverlay();
            hideRealCursor();
        }
        return;
    }
    if (!isCooldownSatisfied_) accumulatedWakeDistance_ = 0.0;
}

}  // namespace spotlark
