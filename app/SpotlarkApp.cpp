#include "app/SpotlarkApp.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/AppDelegate.h"
#include "engine/CursorOverlayController.h"
#include "panel/AboutDialog.h"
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
#include "platform/x11/motion/X11MotionMonitor.h"
#include "platform/x11/session/DesktopSystemEvents.h"
#include "shortcut/GlobalShortcuts.h"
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
    appDelegate_ = std::make_unique<AppDelegate>(*store_);
    overlayController_ = std::make_unique<CursorOverlayController>(EngineEnvironment{
        *clock_, *queue_, *animator_, *pointer_, *systemCursor_, *store_, *events_, *shortcuts_,
        [] { return std::make_shared<X11OverlaySurface>(); }, motionMonitor_.get()});
    panelController_ = std::make_unique<PanelController>(
        *overlayController_, appDelegate_->announcementViewModel());
    connectMenu();
    panelController_->start();
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, appDelegate_.get(), &AppDelegate::applicationDidFinishLaunching);
}

SpotlarkApp::~SpotlarkApp() = default;

void SpotlarkApp::activate() { panelController_->open(); }

// "Check for Updates…" (PanelMenu::checkForUpdatesRequested) and "Settings…"
// (PanelMenu::settingsRequested) are connected where their windows are made; until then the
// menu shows them disabled.
void SpotlarkApp::connectMenu() {
    PanelMenu& menu = panelController_->menu();
    connect(&menu, &PanelMenu::aboutRequested, this, [] { AboutDialog::show(); });
    connect(&menu, &PanelMenu::showIntroductionRequested, this,
            [this] { WelcomeWindowController::show(*store_); });
    connect(&menu, &PanelMenu::quitRequested, qApp, &QCoreApplication::quit);
}

}  // namespace spotlark
