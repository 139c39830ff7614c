#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "platform/OverlaySurface.h"
#include "platform/x11/OverlayWindow.h"
#include "platform/x11/PointerFollower.h"
#include "platform/x11/RootWindowWatcher.h"
#include "platform/x11/ScreenCoordinates.h"

namespace spotlark {

// The overlay surface on X11. frame() is what the engine set, or where following moved the
// window since; the native window gets the engine's frame converted to desktop coordinates,
// rounded and clamped to what the X server and memory can take. Following runs on a
// PointerFollower's thread. While ordered front, the window goes back on top as soon as another
// window is mapped or raised over it (nothing else keeps it there without a window manager).
//
// isVisible() reports that the surface is ordered front, which is whether the window is
// mapped, except while the engine's frame has no finite origin: then the window stays
// unmapped, yet the engine is told the overlay is shown, so that it dismisses it (and shows
// the pointer again) the usual way.
class X11OverlaySurface final : public OverlaySurface {
public:
    X11OverlaySurface();
    ~X11OverlaySurface() override;

    QRectF frame() const override;
    void setFrame(const QRectF& frame, bool redisplay) override;

    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override;

    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override { return orderedFront_; }

    void installContent(std::unique_ptr<OverlayContent> content) override;
    void invalidateShadow() override;
    void setFollowsPointer(std::optional<QPointF> offset) override;
    std::optional<QPointF> takeFollowedPointer() override;
    bool followsPointer() const override { return following_.has_value(); }
    std::optional<Duration> sinceFollowedMotion() const override;
    void setFollowsProgramMoves(std::optional<Duration> checkPeriod) override;
    bool holdSampling(std::function<void(Duration sinceFollowedMotion)> handBack) override;

    // For tests and diagnostics: the native window.
    const OverlayWindow& window() const { return *window_; }

private:
    void applyFrame();
    void showWindow();
    void setCompositing(bool compositing);
    void batchOwnMoves();
    void raiseIfCovered(quint32 window, bool covers);
    void raiseNow();
    void startFollowing(QPointF offset);
    void stopFollowing();
    // The engine's frame with the pointer at a root position.
    QRectF followedFrame(QPoint rootPosition) const;

    QRectF frame_;
    double alpha_ = 1.0;
    bool orderedFront_ = false;
    bool placeable_ = true;
    // Before the window, which is made for whether a compositor runs.
    RootWindowWatcher watcher_;
    std::unique_ptr<OverlayWindow> window_;
    // Caps event-driven raises, so a window that re-raises itself over ours cannot turn the
    // two into a busy loop.
    QElapsedTimer lastEventRaise_;
    // When the watcher last saw our own window moved while following.
    QElapsedTimer lastOwnMove_;
    QTimer deferredRaise_;
    // While following: the offset from the pointer, and the coordinates it was set in.
    struct Following {
        QPointF offset;
        ScreenCoordinates coordinates;
    };
    std::optional<Following> following_;
    PointerFollower follower_;
};

}  // namespace spotlark
