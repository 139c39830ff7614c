#pragma once

#include <QPointF>
#include <optional>

#include "platform/Clock.h"

namespace spotlark {

class OverlaySurface;

// The overlay engine as a sampling schedule sees it: a look at the pointer and the decision it
// leads to, and what a schedule needs to know to put the next look off without changing any
// decision. Main thread only.
class SamplingClient {
public:
    SamplingClient() = default;
    SamplingClient(const SamplingClient&) = delete;
    SamplingClient& operator=(const SamplingClient&) = delete;

    // How often the shown overlay goes back on top, in case something rose above it.
    static constexpr Duration kReorderFrontPeriod = 0.3;

    // One look at the pointer: at `pointer` when a report says where it is, otherwise where
    // the pointer source (or the surface that followed it) says it is now. Decides what the
    // overlay does.
    virtual void look(std::optional<QPointF> pointer) = 0;
    // Brings the surface's following in line with what the overlay does now.
    virtual void syncFollowing() = 0;
    // Puts the shown overlay back on top, as a look would have, without looking.
    virtual void keepOnTop() = 0;

    // The overlay window; null while the engine is disabled.
    virtual OverlaySurface* surface() const = 0;
    // On screen and not shrinking away: what a look decides for a shown overlay.
    virtual bool isShown() const = 0;
    // Shown and not pulsing: the surface may keep the overlay on the pointer.
    virtual bool isFollowingPointer() const = 0;
    virtual bool sawMotionAtLastLook() const = 0;

    // Where the last look found the pointer; a position taken from the surface's following
    // replaces it, so that the next look does not count that motion again.
    virtual std::optional<QPointF> lastPointer() const = 0;
    virtual void setLastPointer(QPointF pointer) = 0;
    virtual Instant lastMovedAt() const = 0;
    // Motion the looks did not see (the surface followed it) at `instant`; an earlier
    // instant than the last motion's changes nothing.
    virtual void noteMovedAt(Instant instant) = 0;

    // When a look would shrink the resting shown overlay; empty while a hold keeps it.
    virtual std::optional<Instant> hideTime() const = 0;
    // When a look at the resting pointer would meet the cooldown; empty once it is met. Not
    // always finite.
    virtual std::optional<Instant> cooldownEndsAt() const = 0;

protected:
    ~SamplingClient() = default;
};

}  // namespace spotlark
