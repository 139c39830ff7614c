#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>

#include "FakeAnnouncementFetcher.h"
#include "FakeSleepTimer.h"
#include "MemoryPreferencesStore.h"
#include "announcements/AnnouncementViewModel.h"
#include "announcements/ui/AnnouncementWindowController.h"
#include "app/AppDelegate.h"
#include "welcome/WelcomeWindowController.h"

namespace spotlark {
namespace {

using testing::MemoryPreferencesStore;

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fetches that wait for the test, as FakeAnnouncementFetcher's do, and note what was on screen
// when each began.
class WitnessFetcher final : public AnnouncementFetching {
public:
    WitnessFetcher(std::shared_ptr<FakeAnnouncementFetcher::State> state, QList<bool>& welcomeUp)
        : state_(std::move(state)), welcomeUp_(welcomeUp) {}

    void fetch(Completion completion) override {
        welcomeUp_.append(WelcomeWindowController::current() != nullptr);
        ++state_->fetches;
        state_->pending.append(std::move(completion));
    }

private:
    std::shared_ptr<FakeAnnouncementFetcher::State> state_;
    QList<bool>& welcomeUp_;
};

// The delegate over a feed whose fetches wait for the test, and a poll sleep that ends when the
// test says.
class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest() {
        delegate = std::make_unique<AppDelegate>(
            store, std::make_unique<AnnouncementViewModel>(
                       std::make_unique<WitnessFetcher>(feed, welcomeUpAtFetch), store,
                       QStringLiteral("1.0"), std::make_unique<FakeSleepTimer>(sleep)));
    }
    ~AppDelegateTest() override {
        if (auto* welcome = WelcomeWindowController::current()) welcome->window()->close();
        if (auto* critical = AnnouncementWindowController::current()) critical->window()->close();
        delegate.reset();
        settle();
    }

    void activate() { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); }

    MemoryPreferencesStore store;
    std::shared_ptr<FakeAnnouncementFetcher::State> feed =
        std::make_shared<FakeAnnouncementFetcher::State>();
    std::shared_ptr<FakeSleepTimer::State> sleep = std::make_shared<FakeSleepTimer::State>();
    QList<bool> welcomeUpAtFetch;
    std::unique_ptr<AppDelegate> delegate;
};

const Announcement kCritical{QStringLiteral("outage-1"),
                             QStringLiteral("Please update: this version stops working soon."),
                             Severity::critical};

// The welcome window first, then the critical-announcement callback, then the feed every 12
// hours: the first answer is already in the hands of the callback.
TEST_F(AppDelegateTest, LaunchShowsTheWelcomeThenPollsTheFeedWithTheCriticalWindowReady) {
    delegate->applicationDidFinishLaunching();
    ASSERT_NE(WelcomeWindowController::current(), nullptr);
    ASSERT_EQ(feed->fetches, 1);
    EXPECT_EQ(welcomeUpAtFetch, QList<bool>{true});
    // The launch itself never writes the flag.
    EXPECT_FALSE(store.values.contains(QString::fromLatin1(kHasShownWelcomeKey)));

    feed->answer(std::optional<Announcement>(kCritical));
    settle();
    EXPECT_NE(AnnouncementWindowController::current(), nullptr);
    ASSERT_TRUE(sleep->isSleeping());
    EXPECT_EQ(sleep->requested, std::chrono::hours(12));
}

TEST_F(AppDelegateTest, NoWelcomeOnceItHasBeenSeen) {
    store.values.insert(QString::fromLatin1(kHasShownWelcomeKey), true);
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(WelcomeWindowController::current(), nullptr);
    EXPECT_EQ(feed->fetches, 1);
}

// Every activation asks the feed once more, also while earlier fetches are still out.
TEST_F(AppDelegateTest, EachActivationRefreshesTheFeed) {
    store.values.insert(QString::fromLatin1(kHasShownWelcomeKey), true);
    delegate->applicationDidFinishLaunching();
    const int afterLaunch = feed->fetches;
    activate();
    activate();
    EXPECT_EQ(feed->fetches, afterLaunch + 2);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(feed->fetches, afterLaunch + 2);
}

}  // namespace
}  // namespace spotlark
