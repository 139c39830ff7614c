// Reveals that do not wait for movement: after a wake (and the unlock that may follow it), on
// the flash shortcut, and while the size slider is dragged.
#include <QPointer>

#include "engine/CursorOverlayController.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/OverlaySurface.h"
#include "platform/SystemEvents.h"

namespace spotlark {
namespace {

constexpr Duration kWakeRevealDelay = 0.4;
constexpr Duration kWakeRevealHold = 8.0;
constexpr Duration kUnlockWaitLimit = 30.0;
constexpr Duration kFlashHold = 3.0;

}  // namespace

void CursorOverlayController::handleSystemWake() {
    if (!isEnabled_) return;
    if (isScreenLocked()) {
        armWakeReveal();
    } else {
        performWakeReveal();
    }
}

void CursorOverlayController::handleScreenUnlocked() {
    // An unlock that does not follow a wake on a locked screen reveals nothing.
    if (isEnabled_ && isWakeRevealPending_) performWakeReveal();
}

bool CursorOverlayController::isScreenLocked() const {
    return env_.events.isScreenLocked();
}

void CursorOverlayController::armWakeReveal() {
    isWakeRevealPending_ = true;
    if (wakeUnlockTimeoutWorkItem_) wakeUnlockTimeoutWorkItem_->cancel();
    QPointer<CursorOverlayController> self(this);
    wakeUnlockTimeoutWorkItem_ = env_.queue.schedule(kUnlockWaitLimit, [self] {
        if (self) self->isWakeRevealPending_ = false;
    });
}

void CursorOverlayController::performWakeReveal() {
    isWakeRevealPending_ = false;
    if (wakeUnlockTimeoutWorkItem_) {
        wakeUnlockTimeoutWorkItem_->cancel();
        wakeUnlockTimeoutWorkItem_.reset();
    }
    if (!presenter_.window()) return;
    QPointer<CursorOverlayController> self(this);
    env_.queue.after(kWakeRevealDelay, [self] {
        if (!self || !self->isEnabled_ || !self->presenter_.window()) return;
        self->revealAtPointer();
        self->forcedVisibleUntil_ = self->env_.clock.now() + kWakeRevealHold;
    });
}

void CursorOverlayController::flash() {
    if (!isEnabled_ || !presenter_.window()) return;
    // The size preview holds the overlay already; a flash would cut its hold short.
    if (forcedVisibleUntil_ == kDistantFuture) return;
    forcedVisibleUntil_ = env_.clock.now() + kFlashHold;
    revealAtPointer();
    presenter_.pulse();
}

void CursorOverlayController::setPreviewHold(bool active) {
    if (active) {
        if (!presenter_.window()) return;
        forcedVisibleUntil_ = kDistantFuture;
        revealAtPointer();
        return;
    }
    forcedVisibleUntil_.reset();
    if (presenter_.isShown()) shrinkOut();
}

}  // namespace spotlark
