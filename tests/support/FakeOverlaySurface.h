#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/CursorStyle.h"
#include "platform/MainQueue.h"
#include "platform/OverlaySurface.h"

namespace spotlark::testing {

// What happened to every surface a test created, kept after the surfaces themselves are gone.
struct SurfaceLog {
    int created = 0;
    int destroyed = 0;
    int orderFronts = 0;
    int orderOuts = 0;
    // Times the engine let the surface read the pointer in its stead.
    int samplingHolds = 0;
};

class FakePointer;
class VirtualTimeline;

// What the engine installs for a style: it names the style and draws nothing.
class FakeOverlayContent final : public OverlayContent {
public:
    explicit FakeOverlayContent(CursorStyle style) : style(style) {}

    QRectF bounds() const override { return {QPointF(), size_}; }
    void setSize(QSizeF size) override {
        size_ = size;
        emit needsDisplay();
    }
    void draw(QPainter&) const override {}
    void setAntialiased(bool) override {}
    void moveToWindow(QObject*) override {}
    void setOnScreen(bool) override {}
    void setAnimationCarried(bool) override {}

    const CursorStyle style;

private:
    QSizeF size_;
};

class FakeOverlaySurface final : public OverlaySurface {
public:
    // Without a timeline the surface never reads the pointer itself; without a pointer it
    // never finds a program's move.
    FakeOverlaySurface(std::shared_ptr<SurfaceLog> log, bool canFollow = true,
                       VirtualTimeline* timeline = nullptr, const FakePointer* pointer = nullptr);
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
    void installContent(std::unique_ptr<OverlayContent> content) override;
    void invalidateShadow() override { ++shadowInvalidations; }
    void setFollowsPointer(std::optional<QPointF> offset) override;
    bool followsPointer() const override { return followOffset.has_value(); }
    std::optional<Duration> sinceFollowedMotion() const override;
    void setFollowsProgramMoves(std::optional<Duration> checkPeriod) override;
    bool checksForProgramMoves() const { return programMoveChecks_ != nullptr; }
    std::optional<QPointF> takeFollowedPointer() override;
    bool holdSampling(std::function<void(Duration sinceFollowedMotion)> handBack) override;

    // A device moved the pointer to `pointer`: a surface that follows puts itself there, as a
    // platform does between the engine's samples. Reports closer together than 7 ms, twice in a
    // row, make it read the pointer itself, as the platform does in periods, until a period
    // passes without motion or a report comes 7 ms or more after the one before. The platform's
    // periods last 6 to 11 ms; these last the longest, which keeps sampling held longest.
    void followPointer(QPointF pointer);

    // As a platform that cannot follow the pointer, when false.
    bool canFollow = true;
    std::optional<QPointF> followOffset;

    // The style of the content installed last.
    std::optional<CursorStyle> content;
    int contentInstalls = 0;
    int shadowInvalidations = 0;
    // Every frame the window took, set or followed, and how many of them were set.
    std::vector<QRectF> frames;
    int framesSet = 0;
    std::vector<double> alphas;

private:
    static constexpr Duration kFastMotionGap = 0.007;
    static constexpr Duration kPeriod = 0.011;

    void stopFollowing();
    void checkForProgramMove();
    void endPeriodsIfDue();
    void endPeriods();
    void handBack();

    std::shared_ptr<SurfaceLog> log_;
    VirtualTimeline* timeline_;
    const FakePointer* pointer_;
    std::unique_ptr<RepeatingTimer> programMoveChecks_;
    QRectF frame_;
    double alpha_ = 1.0;
    bool visible_ = false;
    std::optional<QPointF> followed_;
    std::optional<Instant> followedMotionAt_;
    std::optional<Instant> periodsEnd_;
    int fastInARow_ = 0;
    std::unique_ptr<WorkItem> periodsCheck_;
    std::function<void(Duration)> handBack_;
};

}  // namespace spotlark::testing
