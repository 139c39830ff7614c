// Settings, construction and the enabled/disabled lifecycle of the overlay engine.
#include "engine/CursorOverlayController.h"

#include <QJsonValue>
#include <QPointer>

#include "engine/OverlayGeometry.h"
#include "platform/MainQueue.h"
#include "platform/MotionMonitor.h"
#include "platform/OverlaySurface.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemCursor.h"
#include "platform/SystemEvents.h"

namespace spotlark {
namespace {

const QString kIsEnabledKey = QStringLiteral("cursorOverlay.isEnabled");
const QString kScaleKey = QStringLiteral("cursorOverlay.scale");
const QString kStyleKey = QStringLiteral("cursorOverlay.style");
const QString kMovementThresholdKey = QStringLiteral("cursorOverlay.movementThreshold");
const QString kCooldownDurationKey = QStringLiteral("cursorOverlay.cooldownDuration");

// A number of either JSON kind (integer or floating point) is taken; anything else is not.
double numberOr(const QJsonValue& stored, double fallback) {
    return stored.isDouble() ? stored.toDouble() : fallback;
}

}  // namespace

CursorOverlayController::CursorOverlayController(EngineEnvironment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
    loadSettings();

    connect(&env_.events, &SystemEvents::willTerminate, this,
            &CursorOverlayController::handleWillTerminate);
    connect(&env_.events, &SystemEvents::didWake, this, &CursorOverlayController::handleSystemWake);
    connect(&env_.events, &SystemEvents::screensDidWake, this,
            &CursorOverlayController::handleSystemWake);
    connect(&env_.events, &SystemEvents::screenUnlocked, this,
            &CursorOverlayController::handleScreenUnlocked);
    connect(&env_.events, &SystemEvents::screensaverStopped, this,
            &CursorOverlayController::handleScreenUnlocked);

    connectMotionMonitor();

    QPointer<CursorOverlayController> self(this);
    env_.onFlashShortcut([self] {
        if (self) self->flash();
    });
    env_.systemCursor.setRestoredHandler([self] {
        if (self) self->handleRealCursorRestored();
    });

    const QJsonValue storedEnabled = env_.store.value(kIsEnabledKey);
    if (!(storedEnabled.isBool() && !storedEnabled.toBool())) enable();
}

// The window and the system cursor are left alone: termination restores them. A parked
// sampler's watch would keep the monitor waking up for nobody.
CursorOverlayController::~CursorOverlayController() {
    stopParking();
}

void CursorOverlayController::handleRealCursorRestored() {
    // No hide is outstanding any more: the next movement under the arrow hides the pointer
    // again, and no show is owed.
    isRealCursorHidden_ = false;
}

void CursorOverlayController::loadSettings() {
    setScale(numberOr(env_.store.value(kScaleKey), 3.0));
    setMovementThreshold(numberOr(env_.store.value(kMovementThresholdKey), 350.0));
    setCooldownDuration(numberOr(env_.store.value(kCooldownDurationKey), 15.0));
    const QJsonValue storedStyle = env_.store.value(kStyleKey);
    setStyle(cursorStyleFromRawValue(storedStyle.isString() ? storedStyle.toString() : QString())
                 .value_or(CursorStyle::enlarge));
}

void CursorOverlayController::setScale(double scale) {
    scale_ = scale;
    emit scaleChanged();
    env_.store.setValue(kScaleKey, scale);
    if (window_) {
        rebuildContent();
        revealAtPointer();
    }
}

void CursorOverlayController::setStyle(CursorStyle style) {
    style_ = style;
    emit styleChanged();
    env_.store.setValue(kStyleKey, rawValue(style));
    restoreRealCursor();
    if (window_) {
        rebuildContent();
        revealAtPointer();
    }
}

void CursorOverlayController::setMovementThreshold(double points) {
    movementThreshold_ = points;
    emit movementThresholdChanged();
    env_.store.setValue(kMovementThresholdKey, points);
}

void CursorOverlayController::setCooldownDuration(double seconds) {
    cooldownDuration_ = seconds;
    emit cooldownDurationChanged();
    env_.store.setValue(kCooldownDurationKey, seconds);
    // The running timer reads the new value at its next tick; a parked one must move its
    // deadline.
    if (isSamplingParked_) armCooldownDeadline();
}

void CursorOverlayController::enable() {
    if (isEnabled_) return;
    window_ = env_.makeSurface();
    rebuildContent();
    enabledAt_ = env_.clock.now();
    startPollTimer();
    setEnabledFlag(true);
}

void CursorOverlayController::disable() {
    if (!isEnabled_) return;
    tearDown();
    setEnabledFlag(false);
}

void CursorOverlayController::setEnabledFlag(bool enabled) {
    isEnabled_ = enabled;
    emit isEnabledChanged();
    env_.store.setValue(kIsEnabledKey, enabled);
}

void CursorOverlayController::startPollTimer() {
    pollTimerStartedAt_ = env_.clock.now();
    QPointer<CursorOverlayController> self(this);
    pollTimer_ = env_.queue.repeat(kSamplingInterval, [self] {
        if (self) self->sample();
    });
}

void CursorOverlayController::sample() {
    tick();
    syncMotionFollowing();
    parkIfResting();
    holdSamplingWhileFollowing();
}

QSizeF CursorOverlayController::currentOverlaySize() const {
    return overlaySize(style_, scale_);
}

}  // namespace spotlark
