// A look at the pointer and the visibility decision it drives, and what the sampling schedule
// needs to know to time the next look.
#include <algorithm>
#include <cmath>

#include "engine/CursorOverlayController.h"
#include "engine/ElapsedTime.h"
#include "platform/Clock.h"
#include "platform/OverlaySurface.h"
#include "platform/PointerSource.h"

namespace spotlark {

void CursorOverlayController::look(std::optional<QPointF> reported) {
    OverlaySurface* window = presenter_.window();
    if (!window) return;
    // Where following last put the overlay is where the pointer was at the last device
    // motion: no need to ask again.
    if (!reported) reported = window->takeFollowedPointer();
    const QPointF pointer = reported ? *reported : env_.pointer.position();
    double distance = 0.0;
    if (lastMouseLocation_) {
        distance = std::hypot(pointer.x() - lastMouseLocation_->x(),
                              pointer.y() - lastMouseLocation_->y());
    }
    lastMouseLocation_ = pointer;
    didLastTickSeeMotion_ = distance > 0.0;
    const Instant now = env_.clock.now();

    if (presenter_.isShown()) {
        presenter_.keepOnTopIfDue();
        if (distance > 0.0) {
            // During a pulse the window stays put; it catches up at the next movement after.
            if (!presenter_.isPulsing()) presenter_.place(pointer);
            lastMovedAt_ = now;
            presenter_.hideRealCursor();
            return;
        }
        if (!hasElapsed(lastMovedAt_, kHideDelay, now)) return;
        if (!forcedVisibleUntil_ || hasReached(*forcedVisibleUntil_, now)) shrinkOut();
        return;
    }

    // Measures the rest before this look: lastMovedAt_ is not yet updated for it.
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
            presenter_.place(pointer);
            showOverlay();
            presenter_.hideRealCursor();
        }
        return;
    }
    if (!isCooldownSatisfied_) accumulatedWakeDistance_ = 0.0;
}

void CursorOverlayController::noteMovedAt(Instant instant) {
    lastMovedAt_ = std::max(lastMovedAt_, instant);
}

std::optional<Instant> CursorOverlayController::hideTime() const {
    Instant hideAt = lastMovedAt_ + kHideDelay;
    if (forcedVisibleUntil_) {
        if (!std::isfinite(*forcedVisibleUntil_)) return std::nullopt;
        hideAt = std::max(hideAt, *forcedVisibleUntil_);
    }
    return hideAt;
}

std::optional<Instant> CursorOverlayController::cooldownEndsAt() const {
    if (isCooldownSatisfied_) return std::nullopt;
    return lastMovedAt_ + cooldownDuration_;
}

}  // namespace spotlark
