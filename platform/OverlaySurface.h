#pragma once

#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/OverlayContent.h"

namespace spotlark {

// The overlay window: borderless, transparent, click-through, never focused, above every
// other window on every workspace. Frames are in the engine's y-up global points.
class OverlaySurface {
public:
    OverlaySurface() = default;
    OverlaySurface(const OverlaySurface&) = delete;
    OverlaySurface& operator=(const OverlaySurface&) = delete;
    virtual ~OverlaySurface() = default;

    virtual QRectF frame() const = 0;
    // Cancels a frame animation in flight (its completion still runs, later).
    virtual void setFrame(const QRectF& frame, bool redisplay) = 0;

    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;

    // Shows the window above all others without taking focus or activating anything.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;

    // Replaces the content, letting the previous one go, and sizes it to the current frame.
    virtual void installContent(std::unique_ptr<OverlayContent> content) = 0;
    virtual void invalidateShadow() = 0;

    // With an offset, the window keeps its frame's origin at `offset` from the pointer as
    // devices move it, between the engine's samples, where the platform can do that; frame()
    // then reports where following put it. A frame set at the same size still goes to the
    // pointer, wherever the pointer is when it gets there. Empty stops following, as does a
    // frame of another size or ordering out. Repeating the current state costs nothing.
    virtual void setFollowsPointer(std::optional<QPointF> offset) = 0;
    // The pointer position following last put the window at, once: a sample may take it
    // instead of asking again, as it is no older than the last device motion.
    virtual std::optional<QPointF> takeFollowedPointer() = 0;
    // Whether setFollowsPointer() took effect: devices move the window without the engine.
    virtual bool followsPointer() const = 0;
    // How long ago following last answered a device's motion, or a program's move it was
    // asked to check for; empty before it has.
    virtual std::optional<Duration> sinceFollowedMotion() const = 0;
    // While following, the surface also reads the pointer every `checkPeriod` and follows it
    // where a program moved it, which no device reports. Such a move counts as followed
    // motion. Kept while following stops and starts again; empty ends the reads.
    virtual void setFollowsProgramMoves(std::optional<Duration> checkPeriod) = 0;

    // While following, a device that reports faster than the engine samples may have the
    // surface read the pointer as often itself, or the platform watches the moving pointer
    // for the surface. Then this returns true, and the engine's samples may pause: the
    // surface calls `handBack` once, from the event loop, when it stops reading (the device
    // came to rest, or following stopped), with the time since the last followed motion.
    // False, and `handBack` is dropped, when it is not reading.
    virtual bool holdSampling(std::function<void(Duration sinceFollowedMotion)> handBack) = 0;
};

}  // namespace spotlark
