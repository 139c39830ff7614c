#pragma once

#include <functional>
#include <memory>

#include "engine/CursorStyle.h"

namespace spotlark {

class Animator;
class Clock;
class MainQueue;
class MotionMonitor;
class OverlayContent;
class OverlaySurface;
class PointerSource;
class PreferencesStore;
class SystemCursor;
class SystemEvents;

// What the overlay engine needs from the outside world. Production code passes the X11
// implementations; tests pass fakes that share one virtual clock.
struct EngineEnvironment {
    Clock& clock;
    MainQueue& queue;
    Animator& animator;
    PointerSource& pointer;
    SystemCursor& systemCursor;
    PreferencesStore& store;
    SystemEvents& events;
    // Calls the handler, on the main thread, once per press of the flash shortcut, for the
    // rest of the process.
    std::function<void(std::function<void()> handler)> onFlashShortcut;
    // Creates the (still invisible) overlay window.
    std::function<std::shared_ptr<OverlaySurface>()> makeSurface;
    // Creates what the overlay window shows for a style; the window sizes it.
    std::function<std::unique_ptr<OverlayContent>(CursorStyle style)> makeContent;
    // With a monitor that is available, the 120 Hz sampling sleeps while the pointer rests and
    // the overlay is hidden; without one it runs for as long as the engine is enabled.
    MotionMonitor* motionMonitor = nullptr;
};

}  // namespace spotlark
