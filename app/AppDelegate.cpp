/*
 * Ties the application's launch and activation to the welcome window and the announcement model.
 * The launch step installs the model's callback before it starts polling, so an announcement found
 * by the first poll already has a handler. Each later change to the active state only asks the
 * same model to refresh.
 */
#include "app/AppDelegate.h"

#include <QGuiApplication>
#include <QPointer>
#include <chrono>

#include "BuildSettings.h"
#include "announcements/AnnouncementFetcher.h"
#include "announcements/AnnouncementViewModel.h"
#include "announcements/ui/AnnouncementWindowController.h"
#include "platform/PreferencesStore.h"
#include "welcome/WelcomeWindowController.h"

namespace spotlark {
namespace {

constexpr std::chrono::hours kAnnouncementPollInterval{12};

}  // namespace

AppDelegate::AppDelegate(PreferencesStore& store, QObject* parent)
    : AppDelegate(
          store,
          std::make_unique<AnnouncementViewModel>(std::make_unique<AnnouncementFetcher>(), store,
                                                  QString::fromLatin1(build::kVersion)),
          parent) {}

// Both constructors end here. `model` must not be null: launch and activation use it without a
// check.
AppDelegate::AppDelegate(PreferencesStore& store, std::unique_ptr<AnnouncementViewModel> model,
                         QObject* parent)
    : QObject(parent), store_(&store), announcementViewModel_(std::move(model)) {
    // With `this` as the context object, the connection ends with the delegate.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) applicationDidBecomeActive();
            });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    // Shown at every launch until it has been closed once; only closing it writes the flag.
    if (store_ && !store_->value(QString::fromLatin1(kHasShownWelcomeKey)).toBool(false))
        WelcomeWindowController::show(*store_);
    // The callback outlives this call, so it holds a guarded pointer and does nothing once the
    // model is destroyed.
    QPointer<AnnouncementViewModel> model(announcementViewModel_.get());
    announcementViewModel_->setOnCriticalAnnouncementDetected([model](const Announcement&) {
        if (model) AnnouncementWindowController::show(*model);
    });
    announcementViewModel_->startPolling(kAnnouncementPollInterval);
}

void AppDelegate::applicationDidBecomeActive() {
    announcementViewModel_->refresh();
}

}  // namespace spotlark
