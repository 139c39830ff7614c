/*
 * Runs frame and alpha animations from one list, driven by a single repeating timer that exists
 * only while the list has entries. Each animation records its start value and start time, and
 * every step recomputes the surface from the elapsed time rather than adding increments, so late
 * or missed steps do not slow it down. At most one animation per surface and property is in the
 * list. Ended, replaced and cancelled animations all hand their completion to finish, which queues
 * it.
 */
#include "platform/Animator.h"

#include <algorithm>

namespace spotlark {
namespace {

double lerp(double from, double to, double progress) { return from + (to - from) * progress; }

QRectF lerp(const QRectF& from, const QRectF& to, double progress) {
    return {lerp(from.x(), to.x(), progress), lerp(from.y(), to.y(), progress),
            lerp(from.width(), to.width(), progress), lerp(from.height(), to.height(), progress)};
}

}  // namespace

Animator::Animator(Clock& clock, MainQueue& queue)
    : clock_(clock), queue_(queue), alive_(std::make_shared<bool>(true)) {}

Animator::~Animator() { *alive_ = false; }

void Animator::animateFrame(const std::shared_ptr<OverlaySurface>& surface, const QRectF& target,
                            Duration duration, TimingCurve curve,
                            std::function<void()> completion) {
    // The start value is the surface's current frame, read before any running animation is
    // removed, so a replacement continues without a jump.
    start({surface, surface.get(), Property::frame, surface->frame(), target, 0.0, 0.0,
           clock_.now(), duration, curve, std::move(completion)});
}

void Animator::animateAlpha(const std::shared_ptr<OverlaySurface>& surface, double target,
                            Duration duration, TimingCurve curve,
                            std::function<void()> completion) {
    start({surface, surface.get(), Property::alpha, {}, {}, surface->alpha(), target,
           clock_.now(), duration, curve, std::move(completion)});
}

void Animator::cancelFrameAnimation(const OverlaySurface& surface) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const Animation& a) {
        // The address alone identifies the surface, so matching needs no lock on the weak pointer.
        return a.identity == &surface && a.property == Property::frame;
    });
    if (it == animations_.end()) return;
    finish(*it);
    animations_.erase(it);
}

void Animator::start(Animation animation) {
    // A new animation of the same property replaces the running one, from where it stands.
    auto running = std::find_if(animations_.begin(), animations_.end(), [&](const Animation& a) {
        return a.identity == animation.identity && a.property == animation.property;
    });
    if (running != animations_.end()) {
        // Must come before the erase, which would destroy the completion along with the animation.
        finish(*running);
        animations_.erase(running);
    }
    // Applies the end value at once and never enters the list, so step does not divide by a zero
    // duration.
    if (animation.duration <= 0.0) {
        if (auto surface = animation.surface.lock()) applyAt(animation, *surface, 1.0);
        finish(animation);
        return;
    }
    animations_.push_back(std::move(animation));
    if (!stepper_) stepper_ = queue_.repeat(kStepPeriod, [this] { step(); });
}

void Animator::finish(Animation& animation) {
    if (!animation.completion) return;
    // The pointer expires with the animator, so completions still queued at that time are dropped
    // instead of run.
    std::weak_ptr<bool> alive = alive_;
    queue_.after(0.0, [alive, completion = std::move(animation.completion)] {
        if (alive.lock()) completion();
    });
}

void Animator::step() {
    const Instant now = clock_.now();
    std::vector<Animation> done;
    for (auto it = animations_.begin(); it != animations_.end();) {
        auto surface = it->surface.lock();
        // With a duration of 0.2, 0.05 seconds elapsed gives 0.25. A late step at 0.25 seconds
        // gives 1.25, which is capped to 1.0 for the curve and ends the animation.
        const double fraction = (now - it->start) / it->duration;
        if (surface) applyAt(*it, *surface, it->curve.progressAt(std::min(fraction, 1.0)));
        // A released surface ends its animation early, and its completion still runs.
        if (!surface || fraction >= 1.0) {
            done.push_back(std::move(*it));
            it = animations_.erase(it);
        } else {
            ++it;
        }
    }
    if (animations_.empty()) stepper_.reset();
    for (Animation& animation : done) finish(animation);
}

void Animator::applyAt(const Animation& animation, OverlaySurface& surface,
                       double progress) const {
    if (animation.property == Property::frame) {
        surface.setFrame(lerp(animation.fromFrame, animation.toFrame, progress), true);
    } else {
        surface.setAlpha(lerp(animation.fromAlpha, animation.toAlpha, progress));
    }
}

}  // namespace spotlark
