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
#include "engine/OverlayPresenter.h"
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
// every move. How the overlay gets on the screen is its presenter's.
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
    bool hasWindow() const { return presenter_.window() != nullptr; }
    // The sampling timer exists, running or parked.
    bool hasPollTimer() const;
    bool isSamplingParked() const;
    // Parked on the shown overlay, waiting for its hide time or the pointer's next move.
    bool isSamplingParkedWhileShown() const;
    bool isRealCursorHidden() const { return presenter_.isRealCursorHidden(); }
    bool isShrinkingOut() const { return presenter_.isShrinkingOut(); }
    bool isPulsing() const { return presenter_.isPulsing(); }
    bool isCooldownSatisfied() const { return isCooldownSatisfied_; }
    bool isWakeRevealPending() const { return isWakeRevealPending_; }
    double accumulatedWakeDistance() const { return accumulatedWakeDistance_; }
    std::optional<Instant> forcedVisibleUntil() const { return forcedVisibleUntil_; }
    Instant lastMovedAt() const override { return lastMovedAt_; }
    std::optional<QPointF> lastMouseLocation() const { return lastMouseLocation_; }
    GenerationToken pulseToken() const { return presenter_.pulseToken(); }
    GenerationToken shrinkToken() const { return presenter_.shrinkToken(); }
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
    void syncFollowing() override { presenter_.syncFollowing(); }
    void keepOnTop() override { presenter_.keepOnTop(); }
    OverlaySurface* surface() const override { return presenter_.window(); }
    bool isShown() const override { return presenter_.isShown(); }
    bool isFollowingPointer() const override { return presenter_.isFollowingPointer(); }
    bool sawMotionAtLastLook() const override { return didLastTickSeeMotion_; }
    std::optional<QPointF> lastPointer() const override { return lastMouseLocation_; }
    void setLastPointer(QPointF pointer) override { lastMouseLocation_ = pointer; }
    void noteMovedAt(Instant instant) override;
    std::optional<Instant> hideTime() const override;
    std::optional<Instant> cooldownEndsAt() const override;

    // Reveals and dismissals.
    void showOverlay();
    void revealAtPointer();
    void shrinkOut();
    void tearDown();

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
    OverlayPresenter presenter_{env_};
    // While enabled.
    std::unique_ptr<SamplingSchedule> schedule_;
    std::optional<QPointF> lastMouseLocation_;
    double accumulatedWakeDistance_ = 0.0;
    bool isCooldownSatisfied_ = false;
    Instant lastMovedAt_ = kDistantPast;
    bool didLastTickSeeMotion_ = false;
    std::optional<Instant> forcedVisibleUntil_;
    bool isWakeRevealPending_ = false;
    std::unique_ptr<WorkItem> wakeUnlockTimeoutWorkItem_;
};

}  // namespace spotlark
