#pragma once

#include <QObject>
#include <memory>

namespace spotlark {

class Animator;
class AppDelegate;
class CursorOverlayController;
class DesktopUpdater;
class DesktopSystemEvents;
class GlobalShortcuts;
class JsonPreferencesStore;
class LaunchAtLoginController;
class MenuShortcutFilter;
class PanelController;
class UpdaterController;
class X11KeyboardLayout;
class XdgAutostartEntry;
class QtMainQueue;
class TerminationWatcher;
class X11Clock;
class X11MotionMonitor;
class X11PointerSource;
class X11SystemCursor;

// The application: owns the long-lived pieces for the life of the process, wires the X11
// platform into them, puts Spotlark in the tray and runs the launch steps once the event loop
// has started.
class SpotlarkApp final : public QObject {
    Q_OBJECT
public:
    SpotlarkApp();
    ~SpotlarkApp() override;

    AppDelegate& appDelegate() { return *appDelegate_; }
    CursorOverlayController& overlayController() { return *overlayController_; }
    // The tray icon, the panel and the panel's menu (whose signals ask for About, the welcome
    // window, the update check, Settings and Quit).
    PanelController& panelController() { return *panelController_; }

    // Another launch asked for Spotlark: open the panel.
    void activate();

private:
    void connectMenu();
    void openSettings();

    // The platform, created first and released last.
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
    std::unique_ptr<X11KeyboardLayout> keyboardLayout_;
    std::unique_ptr<XdgAutostartEntry> autostartEntry_;
    // Fires the flash while one of our popups holds the keyboard.
    std::unique_ptr<MenuShortcutFilter> menuShortcutFilter_;

    // The long-lived objects, in the order they are created.
    std::unique_ptr<AppDelegate> appDelegate_;
    std::unique_ptr<CursorOverlayController> overlayController_;
    std::unique_ptr<PanelController> panelController_;
    std::unique_ptr<LaunchAtLoginController> launchAtLoginController_;
    // The software-update component outlives the controller that wraps it.
    std::unique_ptr<DesktopUpdater> updater_;
    std::unique_ptr<UpdaterController> updaterController_;
};

}  // namespace spotlark
