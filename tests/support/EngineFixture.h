#pragma once

#include <memory>

#include "FakeKeyboardShortcuts.h"
#include "FakeMotionMonitor.h"
#include "FakeOverlaySurface.h"
#include "FakePointer.h"
#include "FakeSystemCursor.h"
#include "FakeSystemEvents.h"
#include "MemoryPreferencesStore.h"
#include "VirtualTimeline.h"
#include "engine/CursorOverlayController.h"
#include "platform/Animator.h"

namespace spotlark::testing {

// How the engine samples the pointer: without pause while enabled, or parked while the pointer
// rests and the overlay is hidden. Its behaviour must be the same either way, apart from how
// soon a pointer moved by a program is noticed. `pushed`: a monitor reports every move, a
// program's too, and nothing samples.
enum class Sampling { continuous, parksWhenResting, pushed };

// The overlay engine wired to fakes on one virtual timeline.
class EngineFixture {
public:
    explicit EngineFixture(Sampling sampling = defaultSampling());
    ~EngineFixture();

    // The mode of fixtures that do not choose one; the test program sets it once, so that the
    // whole suite runs in either mode.
    static Sampling defaultSampling();
    static void setDefaultSampling(Sampling sampling);

    // Builds the engine over whatever the store holds now.
    CursorOverlayController& start();
    // Starts the engine and moves the pointer far enough to reveal the overlay, ending with
    // the pointer at (500, 400).
    CursorOverlayController& startRevealed();
    CursorOverlayController& engine() { return *engine_; }
    void destroyEngine() { engine_.reset(); }

    // The engine's current window, or nullptr.
    FakeOverlaySurface* window() const;

    // Lets the pointer rest for `seconds`.
    void rest(double seconds) { timeline.advance(seconds); }
    // Moves the pointer by (dx, dy) in `steps` equal steps, one per sampling interval, as a
    // mouse does: each step is also reported as device motion.
    void move(double dx, double dy, int steps = 1);
    // A device moves the pointer by (dx, dy) at once: the motion is reported, and a surface
    // that follows the pointer follows it.
    void deviceMove(double dx, double dy);
    // Moves the pointer to `to` as a program does, which no device reports; only a monitor
    // that reports every move does.
    void warp(QPointF to) {
        pointer.at = to;
        motion.reportMove(to);
    }

    VirtualTimeline timeline;
    FakePointer pointer;
    FakeSystemCursor cursor;
    MemoryPreferencesStore store;
    FakeSystemEvents events;
    FakeKeyboardShortcuts shortcuts;
    FakeMotionMonitor motion{timeline, pointer};
    const Sampling sampling;
    Animator animator{timeline, timeline};
    std::shared_ptr<SurfaceLog> surfaces = std::make_shared<SurfaceLog>();
    // Whether the surfaces made from now on follow device motion between samples.
    bool surfacesFollow = true;

private:
    std::weak_ptr<FakeOverlaySurface> lastSurface_;
    std::unique_ptr<CursorOverlayController> engine_;
};

}  // namespace spotlark::testing
