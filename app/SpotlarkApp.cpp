#include "app/SpotlarkApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "BuildSettings.h"
#include "app/AppDelegate.h"
#include "engine/CursorOverlayController.h"
#include "panel/AboutDialog.h"
#include "panel/AppIcon.h"
#include "panel/PanelController.h"
#include "platform/Animator.h"
#include "platform/JsonPreferencesStore.h"
#include "platform/x11/QtMainQueue.h"
#include "platform/x11/TerminationWatcher.h"
#include "platform/x11/X11Clock.h"
#include "platform/x11/X11OverlaySurface.h"
#include "platform/x11/X11PointerSource.h"
#include "platform/x11/X11SystemCursor.h"
#include "platform/x11/hotkey/X11HotKeyRegistrar.h"
#include "platform/x11/hotkey/X11KeyboardLayout.h"
#include "platform/x11/motion/X11MotionMonitor.h"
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

SpotlarkApp::SpotlarkApp()
    : store_(std::make_unique<JsonPreferencesStore>(JsonPreferencesStore::defaultPath())),
      clock_(std::make_unique<X11Clock>()),
      queue_(std::make_unique<QtMainQueue>()),
      animator_(std::make_unique<Animator>(*clock_, *queue_)),
      pointer_(std::make_unique<X11PointerSource>()),
      systemCursor_(std::make_unique<X11SystemCursor>()),
      events_(std::make_unique<DesktopSystemEvents>()),
      shortcuts_(std::make_unique<GlobalShortcuts>(
          *store_, [] { return std::make_unique<X11HotKeyRegistrar>(); })),
      terminationWatcher_(std::make_unique<TerminationWatcher>()) {
#ifndef SPOTLARK_ALWAYS_SAMPLING
    // Lets the pointer sampler sleep while the pointer rests.
    motionMonitor_ = std::make_unique<X11MotionMonitor>();
#endif
    // Every window and dialog, the updater's included, carries Spotlark's icon.
    QApplication::setWindowIcon(appIcon());
    keyboardLayout_ = std::make_unique<X11KeyboardLayout>();
    autostartEntry_ = std::make_unique<XdgAutostartEntry>(XdgAutostartEntry::defaultDirectory(),
                                                          QString::fromUtf8(build::kAppId),
                                                          QCoreApplication::applicationFilePath());
    menuShortcutFilter_ =
        std::make_unique<MenuShortcutFilter>(*shortcuts_, kShowCursorShortcutName);
    qApp->installEventFilter(menuShortcutFilter_.get());
    appDelegate_ = std::make_unique<AppDelegate>(*store_);
    overlayController_ = std::make_unique<CursorOverlayController>(EngineEnvironment{
        *clock_, *queue_, *animator_, *pointer_, *systemCursor_, *store_, *events_,
        [this](std::function<void()> handler) {
            shortcuts_->onKeyDown(kShowCursorShortcutName, std::move(handler));
        },
        [] { return std::make_shared<X11OverlaySurface>(); },
        [](CursorStyle style) -> std::unique_ptr<OverlayContent> {
            return makeStyleView(style, {});
        },
        motionMonitor_.get()});
    panelController_ = std::make_unique<PanelController>(*overlayController_,
                                                         appDelegate_->announcementViewModel());
    launchAtLoginController_ = std::make_unique<LaunchAtLoginController>(*autostartEntry_);
    updater_ = std::make_unique<DesktopUpdater>(*store_, *clock_, *queue_);
    updaterController_ = std::make_unique<UpdaterController>(updater_->updater());
    connectMenu();
    panelController_->start();
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, appDelegate_.get(), &AppDelegate::applicationDidFinishLaunching);
}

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
    connect(&menu, &PanelMenu::quitRequested, qApp, &QCoreApplication::quit);
    connect(&menu, &PanelMenu::settingsRequested, this, &SpotlarkApp::openSettings);
    connect(&menu, &PanelMenu::checkForUpdatesRequested, updaterController_.get(),
            &UpdaterController::checkForUpdates);
}

void SpotlarkApp::openSettings() {
    SettingsWindowController::show(
        {*launchAtLoginController_, *updaterController_, *shortcuts_, *keyboardLayout_});
}

}  // namespace spotlark
