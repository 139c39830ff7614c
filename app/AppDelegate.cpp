#include "app/AppDelegate.h"

#include <QGuiApplication>
#include <QPointer>
#include <chrono>

#include "BuildSettings.h"
#include "announcements/AnnouncementFetcher.h"
#include "announcements/AnnouncementViewModel.h"
#include "announcements/ui/AnnouncementWindowController.h"

namespace spotlark {
namespace {

constexpr std::chrono::hours kAnnouncementPollInterval{12};

}  // namespace

AppDelegate::AppDelegate(PreferencesStore& store, QObject* parent)
    : QObject(parent),
      announcementViewModel_(std::make_unique<AnnouncementViewModel>(
          std::make_unique<AnnouncementFetcher>(), store,
          QString::fromLatin1(build::kVersion))) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) applicationDidBecomeActive();
            });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    QPointer<AnnouncementViewModel> model(announcementViewModel_.get());
    announcementViewModel_->setOnCriticalAnnouncementDetected([model](const Announcement&) {
        if (model) AnnouncementWindowController::show(*model);
    });
    announcementViewModel_->startPolling(kAnnouncementPollInterval);
}

void AppDelegate::applicationDidBecomeActive() { announcementViewModel_->refresh(); }

}  // namespace spotlark
