#pragma once

#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/OverlaySurface.h"
#include "platform/TimingCurve.h"

namespace spotlark {

// Animates a surface's frame or alpha along a timing curve, stepping on the main queue at the
// sampling rate. Completions always run later on the main queue, never inside the call that
// caused them, also when an animation is replaced or cancelled. The animator holds surfaces
// weakly: an animation of a released surface simply ends.
class Animator {
public:
    Animator(Clock& clock, MainQueue& queue);
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;
    ~Animator();

    void animateFrame(const std::shared_ptr<OverlaySurface>& surface, const QRectF& target,
                      Duration duration, TimingCurve curve, std::function<void()> completion = {});
    void animateAlpha(const std::shared_ptr<OverlaySurface>& surface, double target,
                      Duration duration, TimingCurve curve, std::function<void()> completion = {});
    // Stops a frame animation of `surface` where it is; its completion still runs.
    void cancelFrameAnimation(const OverlaySurface& surface);

    bool isAnimating() const { return !animations_.empty(); }

    static constexpr Duration kStepPeriod = 1.0 / 120.0;

private:
    enum class Property { frame, alpha };
    struct Animation {
        std::weak_ptr<OverlaySurface> surface;
        const OverlaySurface* identity;
        Property property;
        QRectF fromFrame;
        QRectF toFrame;
        double fromAlpha;
        double toAlpha;
        Instant start;
        Duration duration;
        TimingCurve curve;
        std::function<void()> completion;
    };

    void start(Animation animation);
    void finish(Animation& animation);
    void step();
    void applyAt(const Animation& animation, OverlaySurface& surface, double progress) const;

    Clock& clock_;
    MainQueue& queue_;
    std::vector<Animation> animations_;
    std::unique_ptr<RepeatingTimer> stepper_;
    std::shared_ptr<bool> alive_;
};

}  // namespace spotlark
