#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>

#include "engine/CursorStyle.h"
#include "engine/EngineEnvironment.h"
#include "engine/GenerationToken.h"
#include "engine/SamplingClient.h"
#include "platform/Clock.h"

namespace spotlark {

class OverlaySurface;
class SamplingSchedule;
class WorkItem;

// Shows the overlay at the pointer when it starts moving after a rest, keeps it there while it
// moves and shrinks it away after the pointer stops; also reveals it after a wake and on the
// flash shortcut. Main thread only. One instance lives for the whole process.
//
// When it looks at the pointer is its sampling schedule's to say: polled samples where only
// reading the pointer tells where it is, reports where the platform's motion monitor sees
// every move.
class CursorOverlayController final : public QObject, private SamplingClient {
    Q_OBJECT
public:
    explicit CursorOverlayController(EngineEnvironment environment, QObject* parent = nullptr);
    ~CursorOverlayController() override;

    // Settings, persisted under "cursorOverlay.*". No setter clamps its value.
    bool isEnabled() const { return isEnabled_; }
    double scale() const { return scale_; }
    void setScale(double scale);
    CursorStyle style() const { return style_; }
    void setStyle(CursorStyle style);
    double movementThreshold() const { return movementThreshold_; }
    void setMovementThreshold(double points);
    double cooldownDuration() const { return cooldownDuration_; }
    void setCooldownDuration(double seconds);

    void enable();
    void disable();

    // Reveals.
    void flash();
    void setPreviewHold(bool active);

    // Notification handlers.
    void handleWillTerminate();
    void handleSystemWake();
    void handleScreenUnlocked();
    // The system cursor was shown again without us (by the hang watchdog).
    void handleRealCursorRestored();

    // State, for the panel and for tests.
    bool hasWindow() const { return window_ != nullptr; }
    // The sampling timer exists, running or parked.
    bool hasPollTimer() const;
    bool isSamplingParked() const;
    // Parked on the shown overlay, waiting for its hide time or the pointer's next move.
    bool isSamplingParkedWhileShown() const;
    bool isRealCursorHidden() const { return isRealCursorHidden_; }
    bool isShrinkingOut() const { return isShrinkingOut_; }
    bool isPulsing() const { return isPulsing_; }
    bool isCooldownSatisfied() const { return isCooldownSatisfied_; }
    bool isWakeRevealPending() const { return isWakeRevealPending_; }
    double accumulatedWakeDistance() const { return accumulatedWakeDistance_; }
    std::optional<Instant> forcedVisibleUntil() const { return forcedVisibleUntil_; }
    Instant lastMovedAt() const override { return lastMovedAt_; }
    std::optional<QPointF> lastMouseLocation() const { return lastMouseLocation_; }
    GenerationToken pulseToken() const { return pulseToken_; }
    GenerationToken shrinkToken() const { return shrinkToken_; }
    QSizeF currentOverlaySize() const;

signals:
    // Emitted on every assignment, also when the value is unchanged.
    void isEnabledChanged();
    void scaleChanged();
    void styleChanged();
    void movementThresholdChanged();
    void cooldownDurationChanged();

private:
    // The resting pointer's time before the shown overlay shrinks away.
    static constexpr Duration kHideDelay = 0.15;

    // Settings and lifecycle.
    void loadSettings();
    void setEnabledFlag(bool enabled);
    void startSampling();

    // What a sampling schedule sees (SamplingClient).
    void look(std::optional<QPointF> pointer) override;
    void syncFollowing() override { syncMotionFollowing(); }
    void keepOnTop() override;
    OverlaySurface* surface() const override { return window_.get(); }
    bool isShown() const override;
    bool isFollowingPointer() const override;
    bool sawMotionAtLastLook() const override { return didLastTickSeeMotion_; }
    std::optional<QPointF> lastPointer() const override { return lastMouseLocation_; }
    void setLastPointer(QPointF pointer) override { lastMouseLocation_ = pointer; }
    void noteMovedAt(Instant instant) override;
    std::optional<Instant> hideTime() const override;
    std::optional<Instant> cooldownEndsAt() const override;

    void syncMotionFollowing();

    // Window and placement.
    void rebuildContent();
    void placeOverlay(QPointF pointer);
    QRectF anchoredFrame(QSizeF size) const;
    void showOverlay();
    void revealAtPointer();
    void hideRealCursor();
    void restoreRealCursor();
    void tearDown();
    void setWindowFrame(const QRectF& frame, bool redisplay);
    QPointF currentPointerOrLastKnown();

    // Animations.
    void fadeIn();
    void shrinkOut();
    void pulse();
    void runPulseStep(std::size_t step, std::int64_t token);
    void animatePulseStep(Duration duration);
    // After a frame set directly during a pulse: the step goes on from the new frame, towards
    // its keyframe of the current size, in the time it has left.
    void continuePulseStep();

    // Wake reveals.
    bool isScreenLocked() const;
    void armWakeReveal();
    void performWakeReveal();

    EngineEnvironment env_;

    bool isEnabled_ = false;
    double scale_ = 3.0;
    CursorStyle style_ = CursorStyle::enlarge;
    double movementThreshold_ = 350.0;
    double cooldownDuration_ = 15.0;
    std::shared_ptr<OverlaySurface> window_;
    // While enabled.
    std::unique_ptr<SamplingSchedule> schedule_;
    std::optional<QPointF> lastMouseLocation_;
    double accumulatedWakeDistance_ = 0.0;
    bool isCooldownSatisfied_ = false;
    Instant lastMovedAt_ = kDistantPast;
    bool didLastTickSeeMotion_ = false;
    bool isRealCursorHidden_ = false;
    bool isShrinkingOut_ = false;
    bool isPulsing_ = false;
    std::optional<Instant> forcedVisibleUntil_;
    bool isWakeRevealPending_ = false;
    std::unique_ptr<WorkItem> wakeUnlockTimeoutWorkItem_;
    GenerationToken pulseToken_;
    GenerationToken shrinkToken_;
    std::size_t pulseStep_ = 0;
    Instant pulseStepEndsAt_ = kDistantPast;
    GenerationToken pulseStepAnimation_;
    Instant lastOrderedFrontAt_ = kDistantPast;
};

}  // namespace spotlark
