#pragma once

#include <functional>
#include <memory>

namespace spotlark {

class Animator;
class Clock;
class KeyboardShortcuts;
class MainQueue;
class MotionMonitor;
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
    KeyboardShortcuts& shortcuts;
    // Creates the (still invisible) overlay window.
    std::function<std::shared_ptr<OverlaySurface>()> makeSurface;
    // With a monitor that is available, the 120 Hz sampling sleeps while the pointer rests and
    // the overlay is hidden; without one it runs for as long as the engine is enabled.
    MotionMonitor* motionMonitor = nullptr;
};

}  // namespace spotlark
