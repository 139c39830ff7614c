#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "platform/OverlaySurface.h"
#include "platform/x11/OverlayWindow.h"
#include "platform/x11/RootWindowWatcher.h"

namespace spotlark {

// The overlay surface on X11. frame() is always what the engine set; the native window gets
// that frame converted to desktop coordinates, rounded and clamped to what the X server and
// memory can take. While ordered front, the window goes back on top as soon as another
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

    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF& frame, bool redisplay) override;

    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override;

    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override { return orderedFront_; }

    void installContent(CursorStyle style) override;
    void invalidateShadow() override;

    // For tests and diagnostics: the native window.
    const OverlayWindow& window() const { return *window_; }

private:
    void applyFrame();
    void showWindow();
    void raiseIfCovered(quint32 window, bool covers);
    void raiseNow();

    QRectF frame_;
    double alpha_ = 1.0;
    bool orderedFront_ = false;
    bool placeable_ = true;
    std::unique_ptr<OverlayWindow> window_;
    RootWindowWatcher watcher_;
    // Caps event-driven raises, so a window that re-raises itself over ours cannot turn the
    // two into a busy loop.
    QElapsedTimer lastEventRaise_;
    QTimer deferredRaise_;
};

}  // namespace spotlark
