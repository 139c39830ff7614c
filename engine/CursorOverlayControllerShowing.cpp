// Showing and dismissing the overlay: what each means for the rules' state and the sampling
// schedule, around what the presenter does on screen.
#include "engine/CursorOverlayController.h"
#include "engine/SamplingSchedule.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/PointerSource.h"

namespace spotlark {

void CursorOverlayController::showOverlay() {
    if (!presenter_.window()) return;
    // From here on the overlay is on screen, where the pointer is watched closely.
    if (schedule_) schedule_->watchClosely();
    presenter_.show(lastMouseLocation_);
}

void CursorOverlayController::revealAtPointer() {
    if (!presenter_.window()) return;
    const QPointF pointer = env_.pointer.position();
    lastMouseLocation_ = pointer;
    presenter_.place(pointer);
    lastMovedAt_ = env_.clock.now();
    showOverlay();
    presenter_.hideRealCursor();
}

void CursorOverlayController::shrinkOut() {
    if (!presenter_.window()) return;
    // The looks follow the shrink (a move may cut it short) and the rest after it, which a
    // sampler parked on the shown overlay does not.
    if (schedule_) schedule_->watchClosely();
    isCooldownSatisfied_ = false;
    forcedVisibleUntil_.reset();
    presenter_.shrinkOut();
}

void CursorOverlayController::tearDown() {
    schedule_.reset();
    presenter_.close();
    lastMouseLocation_.reset();
    accumulatedWakeDistance_ = 0.0;
    isCooldownSatisfied_ = false;
    forcedVisibleUntil_.reset();
    isWakeRevealPending_ = false;
    if (wakeUnlockTimeoutWorkItem_) {
        wakeUnlockTimeoutWorkItem_->cancel();
        wakeUnlockTimeoutWorkItem_.reset();
    }
}

void CursorOverlayController::handleWillTerminate() {
    if (isEnabled_) tearDown();
}

}  // namespace spotlark
