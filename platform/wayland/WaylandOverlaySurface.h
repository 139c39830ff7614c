#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <optional>

#include "platform/OverlayContent.h"
#include "platform/OverlaySurface.h"

namespace spotlark {

class CompositorBridge;

// The overlay drawn by the compositor plugin. The pictures are drawn here once per style, size
// setting and output scale, and go over the bus once; after that only the overlay's state
// does: where, how big (the plugin scales the pictures), how opaque. While it follows the
// pointer, the plugin puts the pictures at its own cursor in every frame, and the surface
// hears where the pointer starts and stops moving to answer the engine's questions about it:
// only when the pointer stops matters then, which the rest's report tells. The plugin sees
// every move, a program's too, so there is nothing to check on a timer, and the engine's
// samples may pause until the pointer rests.
class WaylandOverlaySurface final : public OverlaySurface {
public:
    explicit WaylandOverlaySurface(CompositorBridge& bridge);
    ~WaylandOverlaySurface() override;

    QRectF frame() const override;
    void setFrame(const QRectF& frame, bool redisplay) override;

    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override;

    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override { return orderedFront_; }

    void installContent(std::unique_ptr<OverlayContent> content) override;
    void invalidateShadow() override {}
    void setFollowsPointer(std::optional<QPointF> offset) override;
    std::optional<QPointF> takeFollowedPointer() override;
    bool followsPointer() const override { return offset_.has_value(); }
    std::optional<Duration> sinceFollowedMotion() const override;
    void setFollowsProgramMoves(std::optional<Duration>) override {}
    bool holdSampling(std::function<void(Duration)> handBack) override;

private:
    void renderPictures();
    void handlePointerMoved(QPointF layoutPosition, double age, bool resting);
    // Whether the pointer moves now, as far as the plugin has told: it reports only where the
    // pointer starts and stops.
    bool isMovingUntold() const;
    void handBackSampling();
    void stopFollowing();
    void sendState();

    CompositorBridge& bridge_;
    // Receives the bridge's signals; goes with the surface.
    QObject receiver_;
    QRectF frame_;
    double alpha_ = 1.0;
    bool orderedFront_ = false;
    std::unique_ptr<OverlayContent> content_;
    QSizeF picturedSize_;
    double picturedScale_ = 0;
    // While following: the frame origin's offset from the pointer, in the engine's points.
    std::optional<QPointF> offset_;
    // The pointer where following last put the overlay, in the engine's points, until taken.
    std::optional<QPointF> followedPointer_;
    std::optional<QPointF> lastFollowed_;
    // Since the report of the last followed motion, which came `followedAge_` after it.
    QElapsedTimer sinceFollowed_;
    double followedAge_ = 0.0;
    // From the plugin's last report while following: no rest since, and whether the pointer
    // moved since the last rest.
    bool moving_ = false;
    bool movedSinceRest_ = false;
    std::function<void(Duration)> handBack_;
};

}  // namespace spotlark
