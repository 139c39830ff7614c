#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/CursorStyle.h"
#include "engine/EngineEnvironment.h"
#include "engine/GenerationToken.h"
#include "platform/Clock.h"

namespace spotlark {

class OverlaySurface;

// Puts the overlay on the screen as the rules ask: its window and content, its place on the
// pointer, the fade-in, the shrink-out and the pulse, and the system cursor under the arrow.
// It decides nothing about when. Completions arrive later, when the rules may have moved on;
// generation tokens and flags make stale ones do nothing. Main thread only.
class OverlayPresenter final : public QObject {
    Q_OBJECT
public:
    explicit OverlayPresenter(EngineEnvironment& environment);

    // The look the window shows, and its size at rest. A new one is the caller's to rebuild.
    void setLook(CursorStyle style, double scale);
    QSizeF restingSize() const;

    // Makes the (still invisible) window, and lets it go again: the window goes off screen, any
    // animation is abandoned and the system cursor comes back.
    void open();
    void close();
    OverlaySurface* window() const { return window_.get(); }

    // Redraws the content for the current look at its resting size, at the last known pointer
    // position (read now when there is none).
    void rebuildContent(std::optional<QPointF> lastKnown);
    // Puts the overlay on the pointer; a shrink-out in progress is abandoned for it.
    void place(QPointF pointer);
    // Brings the overlay on screen, at the last known pointer position when it was off
    // screen, or keeps it there; fades it in.
    void show(std::optional<QPointF> lastKnown);
    void shrinkOut();
    void pulse();
    // Puts the shown overlay back on top now, or when it was last put there long enough ago.
    void keepOnTop();
    void keepOnTopIfDue();
    // Brings the surface's following in line with what the overlay does now.
    void syncFollowing();

    // Hides the system cursor under the enlarged arrow; the rings surround it and leave it.
    void hideRealCursor();
    void restoreRealCursor();
    // The system cursor came back without us: no show is owed any more.
    void forgetHiddenCursor() { isRealCursorHidden_ = false; }

    bool isVisible() const;
    // On screen and not shrinking away.
    bool isShown() const { return isVisible() && !isShrinkingOut_; }
    // Shown and not pulsing: the surface may keep the overlay on the pointer.
    bool isFollowingPointer() const { return isShown() && !isPulsing_; }
    bool isRealCursorHidden() const { return isRealCursorHidden_; }
    bool isShrinkingOut() const { return isShrinkingOut_; }
    bool isPulsing() const { return isPulsing_; }
    GenerationToken pulseToken() const { return pulseToken_; }
    GenerationToken shrinkToken() const { return shrinkToken_; }

private:
    QPointF pointerOr(std::optional<QPointF> lastKnown) const;
    QRectF anchoredFrame(QSizeF size) const;
    void setWindowFrame(const QRectF& frame, bool redisplay);
    void fadeIn();
    void runPulseStep(std::size_t step, std::int64_t token);
    void animatePulseStep(Duration duration);
    // After a frame set directly during a pulse: the step goes on from the new frame, towards
    // its keyframe of the current size, in the time it has left.
    void continuePulseStep();

    EngineEnvironment& env_;
    CursorStyle style_ = CursorStyle::enlarge;
    double scale_ = 3.0;
    std::shared_ptr<OverlaySurface> window_;
    bool isRealCursorHidden_ = false;
    bool isShrinkingOut_ = false;
    bool isPulsing_ = false;
    GenerationToken pulseToken_;
    GenerationToken shrinkToken_;
    std::size_t pulseStep_ = 0;
    Instant pulseStepEndsAt_ = kDistantPast;
    GenerationToken pulseStepAnimation_;
    Instant lastOrderedFrontAt_ = kDistantPast;
};

}  // namespace spotlark
