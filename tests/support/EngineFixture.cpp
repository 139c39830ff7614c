/*
 * Wires a CursorOverlayController to fakes that share one virtual timeline and moves the pointer
 * for it. start() builds the environment and the engine, whose surface factory leaves a weak
 * handle for window() to find. A step changes the fake pointer first, then tells the monitor and
 * the window, and move() advances the timeline so that queued reports arrive.
 */
#include "EngineFixture.h"

namespace spotlark::testing {

namespace {

Sampling processDefaultSampling = Sampling::continuous;

}  // namespace

EngineFixture::EngineFixture(Sampling sampling) : sampling(sampling) {}
EngineFixture::~EngineFixture() = default;

Sampling EngineFixture::defaultSampling() {
    return processDefaultSampling;
}

void EngineFixture::setDefaultSampling(Sampling sampling) {
    processDefaultSampling = sampling;
}

CursorOverlayController& EngineFixture::start() {
    EngineEnvironment environment{
        timeline,
        timeline,
        animator,
        pointer,
        cursor,
        store,
        events,
        [this](std::function<void()> handler) {
            shortcuts.onKeyDown(kShowCursorShortcutName, std::move(handler));
        },
        [this]() -> std::shared_ptr<OverlaySurface> {
            auto surface =
                std::make_shared<FakeOverlaySurface>(surfaces, surfacesFollow, &timeline, &pointer);
            // Held weakly so that this handle does not keep a surface alive; once it is destroyed,
            // window() returns nullptr.
            lastSurface_ = surface;
            return surface;
        },
        [](CursorStyle style) -> std::unique_ptr<OverlayContent> {
            return std::make_unique<FakeOverlayContent>(style);
        },
        sampling == Sampling::continuous ? nullptr : &motion};
    // Must be set before the engine can start watching, because startWatching() reads it to decide
    // whether to create the sampler.
    motion.everyMove = sampling == Sampling::pushed;
    engine_ = std::make_unique<CursorOverlayController>(std::move(environment));
    return *engine_;
}

CursorOverlayController& EngineFixture::startRevealed() {
    pointer.at = {100, 400};
    auto& started = start();
    timeline.advance(1.0 / 120.0);
    move(400, 0);
    return started;
}

FakeOverlaySurface* EngineFixture::window() const {
    if (!engine_ || !engine_->hasWindow()) return nullptr;
    return lastSurface_.lock().get();
}

void EngineFixture::move(double dx, double dy, int steps) {
    for (int i = 0; i < steps; ++i) {
        deviceMove(dx / steps, dy / steps);
        timeline.advance(1.0 / 120.0);
    }
}

void EngineFixture::deviceMove(double dx, double dy) {
    pointer.moveBy(dx, dy);
    // At most one of these two reports gets through, depending on everyMove.
    motion.reportRawMotion();
    motion.reportMove(pointer.at);
    if (FakeOverlaySurface* surface = window()) surface->followPointer(pointer.at);
}

}  // namespace spotlark::testing
