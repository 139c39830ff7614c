#pragma once

#include <QObject>
#include <memory>

#include "app/SessionChoice.h"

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
class XdgAutostartEntry;
class QtMainQueue;
class TerminationWatcher;
class TrackingStatus;
struct SessionBackend;
class X11Clock;

// The application: owns the long-lived pieces for the life of the process, wires the session's
// platform (X11 or Wayland) into them, puts Spotlark in the tray and runs the launch steps once
// the event loop has started.
class SpotlarkApp final : public QObject {
    Q_OBJECT
public:
    explicit SpotlarkApp(SessionBackendKind backendKind);
    ~SpotlarkApp() override;

    AppDelegate& appDelegate() { return *appDelegate_; }
    CursorOverlayController& overlayController() { return *overlayController_; }
    // The tray icon, the panel and the panel's menu (whose signals ask for About, the welcome
    // window, the update check, Settings and Quit).
    PanelController& panelController() { return *panelController_; }
    // Why the pointer cannot be followed in this session, for the panel; empty while it can.
    TrackingStatus& trackingStatus() { return *trackingStatus_; }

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
    std::unique_ptr<TrackingStatus> trackingStatus_;
    // The pointer, the cursor, motion, the overlay and hot keys of X11 or Wayland.
    std::unique_ptr<SessionBackend> backend_;
    std::unique_ptr<DesktopSystemEvents> events_;
    std::unique_ptr<GlobalShortcuts> shortcuts_;
    std::unique_ptr<TerminationWatcher> terminationWatcher_;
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
