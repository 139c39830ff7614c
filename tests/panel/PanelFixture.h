/*
 * Builds the panel's view on an engine, an announcement feed and a menu that tests can drive by
 * hand. Tests can use the view directly or pass the same parts to a window of their own.
 */
#pragma once

#include <QApplication>
#include <memory>

#include "EngineFixture.h"
#include "FakeAnnouncementFetcher.h"
#include "FakeSleepTimer.h"
#include "announcements/AnnouncementViewModel.h"
#include "panel/CursorOverlayView.h"
#include "panel/PanelMenu.h"

namespace spotlark::testing {

// The panel's view over the real engine running on fakes in virtual time.
struct PanelFixture {
    // The engine is started before the view is built on it.
    PanelFixture() {
        engineFixture.start();
        view = std::make_unique<CursorOverlayView>(engine(), announcements, menu);
        view->resize(320, view->heightForWidth(320));
    }

    CursorOverlayController& engine() { return engineFixture.engine(); }

    // Deletions go first, so that the events handled next no longer meet widgets that were due to
    // go.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    EngineFixture engineFixture;
    MemoryPreferencesStore announcementStore;
    // The feed's fetches, pending until a test answers them.
    std::shared_ptr<FakeAnnouncementFetcher::State> feed =
        std::make_shared<FakeAnnouncementFetcher::State>();
    // Members are built in the order of declaration, so the store and the feed must stay above
    // this one. The view, declared last, is destroyed before everything it refers to.
    AnnouncementViewModel announcements{
        std::make_unique<FakeAnnouncementFetcher>(feed), announcementStore, QStringLiteral("1.0"),
        std::make_unique<FakeSleepTimer>(std::make_shared<FakeSleepTimer::State>())};
    PanelMenu menu;
    std::unique_ptr<CursorOverlayView> view;
};

}  // namespace spotlark::testing
