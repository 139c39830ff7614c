#pragma once

#include <memory>

namespace spotlark {

class Animator;
class AppDelegate;
class CursorOverlayController;
class DesktopSystemEvents;
class GlobalShortcuts;
class JsonPreferencesStore;
class QtMainQueue;
class TerminationWatcher;
class TrayIcon;
class X11Clock;
class X11MotionMonitor;
class X11PointerSource;
class X11SystemCursor;

// Owns the long-lived pieces for the life of the process and wires the X11 platform into them.
class SpotlarkApp final {
public:
    SpotlarkApp();
    SpotlarkApp(const SpotlarkApp&) = delete;
    SpotlarkApp& operator=(const SpotlarkApp&) = delete;
    ~SpotlarkApp();

private:
    std::unique_ptr<JsonPreferencesStore> store_;
    std::unique_ptr<X11Clock> clock_;
    std::unique_ptr<QtMainQueue> queue_;
    std::unique_ptr<Animator> animator_;
    std::unique_ptr<X11PointerSource> pointer_;
    std::unique_ptr<X11SystemCursor> systemCursor_;
    std::unique_ptr<DesktopSystemEvents> events_;
    std::unique_ptr<GlobalShortcuts> shortcuts_;
    std::unique_ptr<TerminationWatcher> terminationWatcher_;
    // None in the benchmark's always-sampling build.
    std::unique_ptr<X11MotionMonitor> motionMonitor_;
    std::unique_ptr<CursorOverlayController> overlayController_;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<AppDelegate> appDelegate_;
};

}  // namespace spotlark
