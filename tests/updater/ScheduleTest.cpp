/*
 * Tests when UpdateSchedule starts a check and how UpdatePreferences keeps its settings. A fixture
 * joins a store in memory, a virtual clock and a list of the times at which checks were asked for.
 * start() makes a schedule and plans it; the tests then move the clock and report the outcome
 * themselves with checkSucceeded() or checkFailed(), since nothing is really fetched. A second
 * start() on the same fixture plays a restart.
 */
#include <gtest/gtest.h>

#include "MemoryPreferencesStore.h"
#include "VirtualTimeline.h"
#include "updater/UpdatePreferences.h"
#include "updater/UpdateSchedule.h"

// The schedule in virtual time: when checks run, across restarts and clock changes.

namespace spotlark {
namespace {

using testing::MemoryPreferencesStore;
using testing::VirtualTimeline;

constexpr double kDay = 86400;
// The program never checks at once when it starts, but a minute later.
constexpr double kStartDelay = 60;

struct Fixture : ::testing::Test {
    // A start of the program: a new schedule on the same store and clock.
    std::unique_ptr<UpdateSchedule> start() {
        // The timeline serves as both the clock and the main queue. The callback only notes the
        // time, so a check has no outcome until a test reports one.
        auto schedule = std::make_unique<UpdateSchedule>(
            preferences, timeline, timeline, [this] { checks.push_back(timeline.now()); });
        schedule->plan();
        return schedule;
    }

    MemoryPreferencesStore store;
    UpdatePreferences preferences{store};
    VirtualTimeline timeline;
    std::vector<Instant> checks;
};

TEST_F(Fixture, FirstStartChecksAMinuteInNotAtOnce) {
    const Instant started = timeline.now();
    const auto schedule = start();
    timeline.advance(kStartDelay - 1);
    EXPECT_TRUE(checks.empty());
    // Goes from 59 s to 61 s, so the check must run at its own time of 60 s and not at the end of
    // the step.
    timeline.advance(2);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_DOUBLE_EQ(checks.front() - started, kStartDelay);
}

TEST_F(Fixture, ChecksEveryIntervalAfterTheLastSuccess) {
    const auto schedule = start();
    timeline.advance(kStartDelay);
    ASSERT_EQ(checks.size(), 1u);
    schedule->checkSucceeded();
    // One second short of a day nothing may run; the next second completes the interval.
    timeline.advance(kDay - 1);
    EXPECT_EQ(checks.size(), 1u);
    timeline.advance(1);
    EXPECT_EQ(checks.size(), 2u);
}

TEST_F(Fixture, ARestartKeepsTheDueTimeAndDoesNotCheckAtStart) {
    {
        const auto schedule = start();
        timeline.advance(kStartDelay);
        schedule->checkSucceeded();
    }
    const Instant lastCheck = checks.back();
    // The restart comes six hours after the check. An hour on, well past the start delay, there
    // must be no second check; it stays due one day after the first.
    timeline.advance(6 * 3600);
    const auto schedule = start();
    timeline.advance(3600);
    EXPECT_EQ(checks.size(), 1u);
    timeline.advanceTo(lastCheck + kDay);
    EXPECT_EQ(checks.size(), 2u);
}

TEST_F(Fixture, AnOverdueCheckAfterARestartWaitsOnlyTheStartDelay) {
    // Three days old against a daily interval, so the check is already due at the start.
    preferences.setLastCheckedAt(timeline.wallNow().addDays(-3));
    const Instant started = timeline.now();
    const auto schedule = start();
    timeline.advance(kStartDelay);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_DOUBLE_EQ(checks.front() - started, kStartDelay);
}

TEST_F(Fixture, ALastCheckInTheFutureCountsFromNow) {
    preferences.setLastCheckedAt(timeline.wallNow().addYears(2));
    const Instant started = timeline.now();
    const auto schedule = start();
    // Planning rewrites a last check that lies ahead to the present, so the next is due in a day,
    // not in two years.
    EXPECT_EQ(preferences.lastCheckedAt(), timeline.wallNow());
    timeline.advance(kDay + 1);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_DOUBLE_EQ(checks.front() - started, kDay);
}

TEST_F(Fixture, AFailedCheckIsRetriedWithinTheHour) {
    const auto schedule = start();
    timeline.advance(kStartDelay);
    // The clock stands at the failed check, so the retry has to come within 3600 s of it, and just
    // once.
    schedule->checkFailed();
    timeline.advance(3600);
    EXPECT_EQ(checks.size(), 2u);
}

TEST_F(Fixture, NoChecksWhileTurnedOffAndTheIntervalIsFollowed) {
    preferences.setAutomaticallyChecksForUpdates(false);
    const auto schedule = start();
    EXPECT_EQ(schedule->dueAt(), std::nullopt);
    timeline.advance(30 * kDay);
    EXPECT_TRUE(checks.empty());

    preferences.setAutomaticallyChecksForUpdates(true);
    // Seven days: six pass without a check and the seventh brings it.
    preferences.setUpdateCheckInterval(604800);
    schedule->plan();
    timeline.advance(kStartDelay);
    ASSERT_EQ(checks.size(), 1u);
    schedule->checkSucceeded();
    timeline.advance(6 * kDay);
    EXPECT_EQ(checks.size(), 1u);
    timeline.advance(kDay);
    EXPECT_EQ(checks.size(), 2u);
}

TEST_F(Fixture, AnIntervalBelowAnHourIsStretchedToAnHour) {
    // NaN is among them because comparisons with it are false, so a plain lower-than test would
    // let it through.
    for (const double interval : {0.0, -5.0, 1.0, std::nan("")}) {
        preferences.setUpdateCheckInterval(interval);
        preferences.setLastCheckedAt(timeline.wallNow());
        const auto schedule = start();
        EXPECT_EQ(schedule->dueAt(), timeline.wallNow().addSecs(3600)) << interval;
    }
}

TEST(UpdatePreferences, DefaultsAndWrongTypes) {
    MemoryPreferencesStore store;
    UpdatePreferences preferences(store);
    EXPECT_TRUE(preferences.automaticallyChecksForUpdates());
    EXPECT_FALSE(preferences.automaticallyDownloadsUpdates());
    EXPECT_EQ(preferences.updateCheckInterval(), 86400);
    EXPECT_EQ(preferences.lastCheckedAt(), std::nullopt);
    // Set directly, past setValue(): each has the wrong JSON type or, for the date, text that is
    // no date. The readers must fall back to the defaults.
    store.values = QJsonObject{{"updater.automaticallyChecksForUpdates", "false"},
                               {"updater.automaticallyDownloadsUpdates", 1},
                               {"updater.updateCheckInterval", "3600"},
                               {"updater.lastCheckedAt", "yesterday"}};
    EXPECT_TRUE(preferences.automaticallyChecksForUpdates());
    EXPECT_FALSE(preferences.automaticallyDownloadsUpdates());
    EXPECT_EQ(preferences.updateCheckInterval(), 86400);
    EXPECT_EQ(preferences.lastCheckedAt(), std::nullopt);
}

TEST(UpdatePreferences, EveryWriteGoesToTheStore) {
    MemoryPreferencesStore store;
    UpdatePreferences preferences(store);
    preferences.setUpdateCheckInterval(604800);
    EXPECT_EQ(store.values.value("updater.updateCheckInterval"), QJsonValue(604800.0));
    preferences.setUpdateCheckInterval(604800);
    preferences.setAutomaticallyChecksForUpdates(false);
    preferences.setAutomaticallyDownloadsUpdates(true);
    // Two interval writes of the same value, then two switches: an unchanged value is still
    // written.
    EXPECT_EQ(store.writes, 4);
    EXPECT_EQ(store.values.value("updater.automaticallyChecksForUpdates"), QJsonValue(false));
    EXPECT_EQ(store.values.value("updater.automaticallyDownloadsUpdates"), QJsonValue(true));
    const QDateTime when(QDate(2026, 12, 16), QTime(18, 0, 5), Qt::UTC);
    preferences.setLastCheckedAt(when);
    // Stored as UTC text in whole seconds.
    EXPECT_EQ(store.values.value("updater.lastCheckedAt"), QJsonValue("2026-12-16T18:00:05Z"));
    EXPECT_EQ(preferences.lastCheckedAt(), when);
}

}  // namespace
}  // namespace spotlark
