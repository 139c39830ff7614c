// Settings, construction and the enabled/disabled lifecycle of the overlay engine.
#include "engine/CursorOverlayController.h"

#include <QJsonValue>
#include <QPointer>

#include "engine/OverlayGeometry.h"
#include "engine/PolledSampling.h"
#include "engine/PushedSampling.h"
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
    // Runs before enable(), so the overlay opens with the stored look and the first sampling
    // schedule starts with the stored durations.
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

    // Unlike the connections above, these callbacks don't end with this object. The QPointer turns
    // null when it is destroyed, and a late call then does nothing.
    QPointer<CursorOverlayController> self(this);
    env_.onFlashShortcut([self] {
        if (self) self->flash();
    });
    env_.systemCursor.setRestoredHandler([self] {
        if (self) self->handleRealCursorRestored();
    });

    const QJsonValue storedEnabled = env_.store.value(kIsEnabledKey);
    // Only a stored boolean false keeps the overlay off. A missing value, or one of another type
    // such as the number 0, enables it, and enable() then stores true.
    if (!(storedEnabled.isBool() && !storedEnabled.toBool())) enable();
}

// The window and the system cursor are left alone: termination restores them. The schedule
// goes first, while what it stops is still there.
CursorOverlayController::~CursorOverlayController() {
    schedule_.reset();
}

void CursorOverlayController::handleRealCursorRestored() {
    // No hide is outstanding any more: the next movement under the arrow hides the pointer
    // again, and no show is owed.
    presenter_.forgetHiddenCursor();
}

void CursorOverlayController::loadSettings() {
    // Loading goes through the public setters, so a missing or mistyped value is replaced in the
    // store by its default: without a stored scale, 3.0 is written back.
    setScale(numberOr(env_.store.value(kScaleKey), 3.0));
    setMovementThreshold(numberOr(env_.store.value(kMovementThresholdKey), 350.0));
    setCooldownDuration(numberOr(env_.store.value(kCooldownDurationKey), 15.0));
    const QJsonValue storedStyle = env_.store.value(kStyleKey);
    // A raw value that names no style falls back to enlarge, which is then stored too.
    setStyle(cursorStyleFromRawValue(storedStyle.isString() ? storedStyle.toString() : QString())
                 .value_or(CursorStyle::enlarge));
}

void CursorOverlayController::setScale(double scale) {
    scale_ = scale;
    // The presenter gets the look before rebuildContent() below, which would otherwise build from
    // the old scale.
    presenter_.setLook(style_, scale_);
    emit scaleChanged();
    env_.store.setValue(kScaleKey, scale);
    // Without a window, as while settings load, the value is only kept for later. With one, the
    // overlay is revealed so that the change can be seen at once.
    if (presenter_.window()) {
        presenter_.rebuildContent(lastMouseLocation_);
        revealAtPointer();
    }
}

void CursorOverlayController::setStyle(CursorStyle style) {
    style_ = style;
    presenter_.setLook(style_, scale_);
    emit styleChanged();
    env_.store.setValue(kStyleKey, rawValue(style));
    // A hide made under the previous style must not carry over; the system cursor returns before
    // the new style is revealed.
    presenter_.restoreRealCursor();
    if (presenter_.window()) {
        presenter_.rebuildContent(lastMouseLocation_);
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
    // The schedule reads the end of the cooldown through cooldownEndsAt() and may be waiting on
    // the old one, so it is told after the new value is set. There is no schedule while disabled.
    if (schedule_) schedule_->cooldownChanged();
}

void CursorOverlayController::enable() {
    if (isEnabled_) return;
    // The window and its content come before sampling, because a schedule reaches them through the
    // SamplingClient methods as soon as it runs.
    presenter_.open();
    presenter_.rebuildContent(lastMouseLocation_);
    startSampling();
    setEnabledFlag(true);
}

// For switching the overlay off as a setting: it stores false, so the next start stays disabled.
// The destructor doesn't come through here, and quitting therefore leaves the stored choice alone.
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

// A monitor that reports every move, a program's too, tells where the pointer is whenever that
// matters, and nothing needs to look at it on a timer.
void CursorOverlayController::startSampling() {
    // SamplingClient is a private base, so the conversion has to happen inside this class;
    // std::make_unique could not do it from a plain *this.
    SamplingClient& client = *this;
    MotionMonitor* monitor = env_.motionMonitor;
    // All three conditions are needed, since PushedSampling has only the reports to go by. A
    // monitor that misses some moves still goes to PolledSampling, as does a null one, so that
    // class must accept null.
    if (monitor && monitor->isAvailable() && monitor->reportsEveryMove()) {
        schedule_ = std::make_unique<PushedSampling>(client, env_.clock, env_.queue, *monitor);
    } else {
        schedule_ = std::make_unique<PolledSampling>(client, env_.clock, env_.queue, monitor);
    }
}

bool CursorOverlayController::hasPollTimer() const {
    // Without a schedule, as while disabled, this and the two queries below answer false.
    return schedule_ && schedule_->hasTimer();
}

bool CursorOverlayController::isSamplingParked() const {
    return schedule_ && schedule_->isParked();
}

bool CursorOverlayController::isSamplingParkedWhileShown() const {
    return schedule_ && schedule_->isParkedWhileShown();
}

QSizeF CursorOverlayController::currentOverlaySize() const {
    return presenter_.restingSize();
}

}  // namespace spotlark
