/*
 * Builds the running application in one constructor: the platform services come up in the
 * initializer list, and the controllers that are handed references to them follow in the body. The
 * backend chosen for X11 or Wayland supplies the parts that differ between sessions, so the
 * remaining wiring is the same for both. The menu is connected before the panel starts, and the
 * launch steps are left to the event loop. Because the objects are lent to each other by
 * reference, the declaration order in the header governs both construction and teardown.
 */
#include "app/SpotlarkApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "BuildSettings.h"
#include "app/AppDelegate.h"
#include "app/SessionBackend.h"
#include "engine/CursorOverlayController.h"
#include "panel/AboutDialog.h"
#include "panel/AppIcon.h"
#include "panel/PanelController.h"
#include "platform/Animator.h"
#include "platform/JsonPreferencesStore.h"
#include "platform/KeyboardLayout.h"
#include "platform/MotionMonitor.h"
#include "platform/PointerSource.h"
#include "platform/SystemCursor.h"
#include "platform/TrackingStatus.h"
#include "platform/x11/QtMainQueue.h"
#include "platform/x11/TerminationWatcher.h"
#include "platform/x11/X11Clock.h"
#include "platform/x11/session/DesktopSystemEvents.h"
#include "platform/xdg/XdgAutostartEntry.h"
#include "render/StyleView.h"
#include "settings/LaunchAtLoginController.h"
#include "settings/SettingsWindowController.h"
#include "settings/UpdaterController.h"
#include "shortcut/GlobalShortcuts.h"
#include "shortcut/KeyboardShortcuts.h"
#include "shortcut/MenuShortcutFilter.h"
#include "updater/ui/DesktopUpdater.h"
#include "welcome/WelcomeWindowController.h"

namespace spotlark {

// Members initialise in the header's order, whatever order is written here. That order lets
// animator_ dereference clock_ and queue_, makeWaylandBackend take trackingStatus_, and shortcuts_
// read backend_->makeRegistrar.
SpotlarkApp::SpotlarkApp(SessionBackendKind backendKind)
    : store_(std::make_unique<JsonPreferencesStore>(JsonPreferencesStore::defaultPath())),
      clock_(std::make_unique<X11Clock>()),
      queue_(std::make_unique<QtMainQueue>()),
      animator_(std::make_unique<Animator>(*clock_, *queue_)),
      trackingStatus_(std::make_unique<TrackingStatus>()),
      backend_(backendKind == SessionBackendKind::wayland ? makeWaylandBackend(*trackingStatus_)
                                                          : makeX11Backend()),
      events_(std::make_unique<DesktopSystemEvents>()),
      shortcuts_(std::make_unique<GlobalShortcuts>(*store_, backend_->makeRegistrar)),
      terminationWatcher_(std::make_unique<TerminationWatcher>()) {
    qInfo().noquote() << "Spotlark" << QCoreApplication::applicationVersion()
                      << "session backend:" << backend_->description;
    // Every window and dialog, the updater's included, carries Spotlark's icon.
    QApplication::setWindowIcon(appIcon());
    autostartEntry_ = std::make_unique<XdgAutostartEntry>(XdgAutostartEntry::defaultDirectory(),
                                                          QString::fromUtf8(build::kAppId),
                                                          QCoreApplication::applicationFilePath());
    menuShortcutFilter_ =
        std::make_unique<MenuShortcutFilter>(*shortcuts_, kShowCursorShortcutName);
    // An event filter on the application object sees the events of objects in the main thread
    // before their receivers do, so it needs no hookup to individual menus.
    qApp->installEventFilter(menuShortcutFilter_.get());
    appDelegate_ = std::make_unique<AppDelegate>(*store_);
    overlayController_ = std::make_unique<CursorOverlayController>(EngineEnvironment{
        *clock_, *queue_, *animator_, *backend_->pointer, *backend_->systemCursor, *store_,
        *events_,
        [this](std::function<void()> handler) {
            // The engine hands over its handler through this callback. The name is the one the
            // menu filter was given above, so both concern the same shortcut.
            shortcuts_->onKeyDown(kShowCursorShortcutName, std::move(handler));
        },
        backend_->makeSurface,
        [](CursorStyle style) -> std::unique_ptr<OverlayContent> {
            return makeStyleView(style, {});
        },
        backend_->motionMonitor.get()});
    panelController_ = std::make_unique<PanelController>(
        *overlayController_, appDelegate_->announcementViewModel(), *events_);
    launchAtLoginController_ = std::make_unique<LaunchAtLoginController>(*autostartEntry_);
    updater_ = std::make_unique<DesktopUpdater>(*store_, *clock_, *queue_);
    updaterController_ = std::make_unique<UpdaterController>(updater_->updater());
    // Uses panelController_ for the menu and updaterController_ as a receiver, so both must exist
    // by now. It runs before start() so that a request from the panel finds its handler connected.
    connectMenu();
    panelController_->setWindowPlacer(backend_->windowPlacer.get());
    panelController_->start();
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, appDelegate_.get(), &AppDelegate::applicationDidFinishLaunching);
}

// A destructor's body runs before the members are destroyed, so the references lent in
// openSettings still point to living objects while the window closes.
SpotlarkApp::~SpotlarkApp() {
    // The window works on the controllers below; it goes first.
    SettingsWindowController::close();
}

void SpotlarkApp::activate() {
    panelController_->open();
}

void SpotlarkApp::connectMenu() {
    PanelMenu& menu = panelController_->menu();
    connect(&menu, &PanelMenu::aboutRequested, this, [] { AboutDialog::show(); });
    connect(&menu, &PanelMenu::showIntroductionRequested, this,
            [this] { WelcomeWindowController::show(*store_); });
    // Quitting makes exec() return in main, and the SpotlarkApp on main's stack is then torn down
    // in the normal way.
    connect(&menu, &PanelMenu::quitRequested, qApp, &QCoreApplication::quit);
    connect(&menu, &PanelMenu::settingsRequested, this, &SpotlarkApp::openSettings);
    connect(&menu, &PanelMenu::checkForUpdatesRequested, updaterController_.get(),
            &UpdaterController::checkForUpdates);
}

void SpotlarkApp::openSettings() {
    SettingsWindowController::show({*launchAtLoginController_, *updaterController_, *shortcuts_,
                                    *backend_->keyboardLayout, *events_, *queue_});
}

}  // namespace spotlark
