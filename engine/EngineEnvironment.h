#pragma once

#include <functional>
#include <memory>

namespace spotlark {

class Animator;
class Clock;
class KeyboardShortcuts;
class MainQueue;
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
};

}  // namespace spotlark
