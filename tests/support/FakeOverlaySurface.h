#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/OverlaySurface.h"

namespace spotlark::testing {

// What happened to every surface a test created, kept after the surfaces themselves are gone.
struct SurfaceLog {
    int created = 0;
    int destroyed = 0;
    int orderFronts = 0;
    int orderOuts = 0;
};

class FakeOverlaySurface final : public OverlaySurface {
public:
    FakeOverlaySurface(std::shared_ptr<SurfaceLog> log, bool canFollow = true);
    ~FakeOverlaySurface() override;

    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF& frame, bool redisplay) override;
    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override {
        alpha_ = alpha;
        alphas.push_back(alpha);
    }
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override { return visible_; }
    void installContent(CursorStyle style) override;
    void invalidateShadow() override { ++shadowInvalidations; }
    void setFollowsPointer(std::optional<QPointF> offset) override;
    std::optional<QPointF> takeFollowedPointer() override;

    // A device moved the pointer to `pointer`: a surface that follows puts itself there, as a
    // platform does between the engine's samples.
    void followPointer(QPointF pointer);

    // As a platform that cannot follow the pointer, when false.
    bool canFollow = true;
    std::optional<QPointF> followOffset;

    std::optional<CursorStyle> content;
    int contentInstalls = 0;
    int shadowInvalidations = 0;
    std::vector<QRectF> frames;
    std::vector<double> alphas;

private:
    std::shared_ptr<SurfaceLog> log_;
    QRectF frame_;
    double alpha_ = 1.0;
    bool visible_ = false;
    std::optional<QPointF> followed_;
};

}  // namespace spotlark::testing
