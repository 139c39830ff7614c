#pragma once

#include <memory>

#include "FakeKeyboardShortcuts.h"
#include "FakeOverlaySurface.h"
#include "FakePointer.h"
#include "FakeSystemCursor.h"
#include "FakeSystemEvents.h"
#include "MemoryPreferencesStore.h"
#include "VirtualTimeline.h"
#include "engine/CursorOverlayController.h"
#include "platform/Animator.h"

namespace spotlark::testing {

// The overlay engine wired to fakes on one virtual timeline.
class EngineFixture {
public:
    EngineFixture();
    ~EngineFixture();

    // Builds the engine over whatever the store holds now.
    CursorOverlayController& start();
    // Starts the engine and moves the pointer far enough to reveal the overlay, ending with
    // the pointer at (500, 400).
    CursorOverlayController& startRevealed();
    CursorOverlayController& engine() { return *engine_; }
    void destroyEngine() { engine_.reset(); }

    // The engine's current window, or nullptr.
    FakeOverlaySurface* window() const;

    // Lets the pointer rest for `seconds`, then moves it by (dx, dy) in `steps` equal
    // steps, one per sampling interval.
    void rest(double seconds) { timeline.advance(seconds); }
    void move(double dx, double dy, int steps = 1);

    VirtualTimeline timeline;
    FakePointer pointer;
    FakeSystemCursor cursor;
    MemoryPreferencesStore store;
    FakeSystemEvents events;
    FakeKeyboardShortcuts shortcuts;
    Animator animator{timeline, timeline};
    std::shared_ptr<SurfaceLog> surfaces = std::make_shared<SurfaceLog>();

private:
    std::weak_ptr<FakeOverlaySurface> lastSurface_;
    std::unique_ptr<CursorOverlayController> engine_;
};

}  // namespace spotlark::testing
