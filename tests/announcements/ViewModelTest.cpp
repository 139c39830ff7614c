/*
 * Drives the announcement view model through fetches, dismissals and polling without network or
 * real waiting. The model owns a fake fetcher and a fake sleep timer, while the fixture shares
 * their state: a test starts a refresh, answers it by hand and then looks at the visible
 * announcement, the stored dismissal, the log or the recorded callbacks. Polling alternates
 * between the two fakes, as an answered fetch leads to a sleep and an elapsed sleep to the next
 * fetch.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "FakeAnnouncementFetcher.h"
#include "FakeSleepTimer.h"
#include "LogCapture.h"
#include "MemoryPreferencesStore.h"
#include "announcements/AnnouncementDecoder.h"
#include "announcements/AnnouncementViewModel.h"

using spotlark::testing::MemoryPreferencesStore;

namespace spotlark {
namespace {

using namespace std::chrono_literals;

// The model's clock returns this same instant throughout, so an expiry equal to it has just been
// reached.
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
const QString kKey = QStringLiteral("spotlark.dismissedAnnouncementID");

Announcement announcement(const char* id, Severity severity = Severity::info) {
    return Announcement{
        QString::fromUtf8(id), QStringLiteral("Message ") + id, severity, {}, {}, {}, {}};
}

// Wraps the value as a successful fetch that found an announcement. An empty optional is a
// successful fetch that found none, and an AnnouncementError is a failure.
std::optional<Announcement> some(Announcement value) {
    return value;
}

class ViewModelTest : public ::testing::Test {
protected:
    ViewModelTest() { makeModel(QStringLiteral("1.4")); }

    // Can be called again within a test to replace the model, which also replaces both fake
    // states. The store and the counters carry over, so a test that switches versions should do it
    // before its first cycle.
    void makeModel(const QString& version) {
        // The fakes belong to the model, but their state is shared, so a test can still read it
        // once the model has been destroyed.
        fetcher = std::make_shared<FakeAnnouncementFetcher::State>();
        sleeper = std::make_shared<FakeSleepTimer::State>();
        model = std::make_unique<AnnouncementViewModel>(
            std::make_unique<FakeAnnouncementFetcher>(fetcher), store, version,
            std::make_unique<FakeSleepTimer>(sleeper), [] { return kNow; });
        // Counts notifications, not changes: assigning the same announcement again is counted too.
        QObject::connect(model.get(), &AnnouncementViewModel::visibleChanged,
                         [this] { ++visibleAssignments; });
        model->setOnCriticalAnnouncementDetected(
            [this](const Announcement& critical) { criticalCalls.append(critical.id); });
    }

    // One complete refresh cycle answered with `result`.
    void cycle(AnnouncementFetchResult result) {
        bool done = false;
        model->refresh([&done] { done = true; });
        fetcher->answer(std::move(result));
        // The completion must run inside answer(), because it refers to a local of this function.
        // A failed ASSERT only leaves cycle(), and the calling test goes on.
        ASSERT_TRUE(done);
    }

    std::optional<QString> visibleId() const {
        if (!model->visible()) return std::nullopt;
        return model->visible()->id;
    }

    // Declared before the model and so destroyed after it. Tests also write to it directly to
    // stand for a dismissal from an earlier run.
    MemoryPreferencesStore store;
    std::shared_ptr<FakeAnnouncementFetcher::State> fetcher;
    std::shared_ptr<FakeSleepTimer::State> sleeper;
    std::unique_ptr<AnnouncementViewModel> model;
    int visibleAssignments = 0;
    QStringList criticalCalls;
};

TEST_F(ViewModelTest, FailureKeepsTheLastAnnouncementAndLogsOneLinePerFailure) {
    LogCapture log;
    cycle(some(announcement("a")));
    // The first cycle has already been counted, so the comparison below isolates the two failures.
    const int assignmentsBefore = visibleAssignments;

    cycle(AnnouncementError{QStringLiteral("connection refused")});
    cycle(AnnouncementError{QStringLiteral("Invalid announcement: member \"id\" is missing")});

    EXPECT_EQ(visibleId(), "a");
    EXPECT_EQ(visibleAssignments, assignmentsBefore);
    EXPECT_EQ(LogCapture::lines(),
              QStringList({"spotlark.announcements|critical|Failed to fetch announcement: "
                           "connection refused",
                           "spotlark.announcements|critical|Failed to fetch announcement: "
                           "Invalid announcement: member \"id\" is missing"}));
}

// A severity holding a line break must not forge a second log line, whether the text reaches
// the log through the decoder's error or through an error of the network stack.
TEST_F(ViewModelTest, FailureIsLoggedAsOneLineWithoutTheFeedsText) {
    // In a raw string the \n stays two characters, a JSON escape that turns into a real line break
    // only when the decoder parses it.
    const QByteArray hostile =
        R"({"id":"a","message":"m","severity":"info\nspotlark.announcements|critical|FORGED"})";
    const AnnouncementDecodeResult decoded = decodeAnnouncement(hostile);
    ASSERT_TRUE(std::holds_alternative<AnnouncementError>(decoded));

    LogCapture log;
    cycle(std::get<AnnouncementError>(decoded));
    // Each of the five control or line-separating characters becomes one question mark, so \r and
    // \x1b together give two. The printable rest of the escape sequence, [2K, stays.
    cycle(AnnouncementError{QStringLiteral("stack\nsays\r\x1b[2K\u2028this\u0085")});

    // Asserted rather than expected, since the lines are indexed below.
    ASSERT_EQ(LogCapture::lines().size(), 2);
    EXPECT_EQ(LogCapture::lines()[0].toStdString(),
              "spotlark.announcements|critical|Failed to fetch announcement: Invalid "
              "announcement: member \"severity\" is not one of info, warning and critical");
    EXPECT_EQ(
        LogCapture::lines()[1].toStdString(),
        "spotlark.announcements|critical|Failed to fetch announcement: stack?says??[2K?this?");
}

TEST_F(ViewModelTest, NoAnnouncementHidesTheEarlierOneWithoutLogging) {
    LogCapture log;
    cycle(some(announcement("a")));
    cycle(std::optional<Announcement>());
    EXPECT_FALSE(model->visible());
    EXPECT_TRUE(LogCapture::lines().isEmpty());
}

// Four cycles give four notifications, although the second and the fourth change nothing.
TEST_F(ViewModelTest, EveryCompletedCycleAssignsVisibleEvenWhenUnchanged) {
    cycle(some(announcement("a")));
    cycle(some(announcement("a")));
    cycle(std::optional<Announcement>());
    cycle(std::optional<Announcement>());
    EXPECT_EQ(visibleAssignments, 4);
}

TEST_F(ViewModelTest, InactiveAnnouncementsAreHidden) {
    Announcement expired = announcement("expired");
    expired.expiresAt = kNow;
    Announcement tooNew = announcement("too-new");
    tooNew.minAppVersion = QStringLiteral("1.5");
    // Critical on purpose: an announcement outside its version bounds must not reach the critical
    // callback either.
    Announcement tooOld = announcement("too-old", Severity::critical);
    tooOld.maxAppVersion = QStringLiteral("1.3.9");
    for (const Announcement& inactive : {expired, tooNew, tooOld}) {
        // Gives the model something to hide before each inactive announcement arrives.
        cycle(some(announcement("shown")));
        cycle(some(inactive));
        EXPECT_FALSE(model->visible()) << inactive.id.toStdString();
    }
    EXPECT_TRUE(criticalCalls.isEmpty());
}

TEST_F(ViewModelTest, UnknownVersionHidesAnnouncementsWithAPositiveMinimum) {
    makeModel(QStringLiteral("0"));
    Announcement minimum = announcement("m");
    minimum.minAppVersion = QStringLiteral("0.1");
    cycle(some(minimum));
    EXPECT_FALSE(model->visible());
}

// Only the latest dismissed id is remembered. Dismissing b overwrites a in the store, so a shows
// again when it is published once more.
TEST_F(ViewModelTest, DismissalHidesThatIdUntilAnotherIdIsPublished) {
    cycle(some(announcement("a", Severity::warning)));
    model->dismiss();
    EXPECT_FALSE(model->visible());
    EXPECT_EQ(store.value(kKey), QJsonValue("a"));

    cycle(some(announcement("a", Severity::warning)));
    EXPECT_FALSE(model->visible());

    cycle(some(announcement("b")));
    EXPECT_EQ(visibleId(), "b");
    model->dismiss();
    EXPECT_EQ(store.value(kKey), QJsonValue("b"));
    cycle(some(announcement("a")));
    EXPECT_EQ(visibleId(), "a");
}

TEST_F(ViewModelTest, DismissWithNothingVisibleWritesNothing) {
    model->dismiss();
    cycle(std::optional<Announcement>());
    model->dismiss();
    EXPECT_EQ(store.writes, 0);
    // The one assignment comes from the cycle; neither dismissal adds any.
    EXPECT_EQ(visibleAssignments, 1);
}

TEST_F(ViewModelTest, StoredValueOfAnotherTypeIsNoDismissal) {
    // The number 7 must not be converted to text, or it would match the id "7" and hide the
    // announcement.
    store.setValue(kKey, 7);
    cycle(some(announcement("7")));
    EXPECT_EQ(visibleId(), "7");
}

// The stored id has to be looked up when the answer arrives. Read at the start of the fetch, it
// would miss this dismissal and a would reappear.
TEST_F(ViewModelTest, DismissalDuringAFetchCountsForThatFetch) {
    cycle(some(announcement("a")));
    model->refresh();
    model->dismiss();
    fetcher->answer(some(announcement("a")));
    EXPECT_FALSE(model->visible());
}

TEST_F(ViewModelTest, CriticalIgnoresDismissalAndCallsBackOnEveryCycle) {
    // Stands for a dismissal stored before the announcement arrives; it would hide c at any lower
    // severity.
    store.setValue(kKey, QStringLiteral("c"));
    cycle(some(announcement("c", Severity::critical)));
    EXPECT_EQ(visibleId(), "c");
    cycle(some(announcement("c", Severity::critical)));
    model->dismiss();  // whatever the banner offers, a later cycle brings it back
    cycle(some(announcement("c", Severity::critical)));
    EXPECT_EQ(visibleId(), "c");
    EXPECT_EQ(criticalCalls, QStringList({"c", "c", "c"}));
}

TEST_F(ViewModelTest, CriticalCallbackSeesTheAnnouncementAlreadyVisible) {
    std::optional<QString> seen;
    // Reads the model from inside the callback, so the test fails if the callback runs before the
    // visible announcement is assigned.
    model->setOnCriticalAnnouncementDetected([&](const Announcement&) { seen = visibleId(); });
    cycle(some(announcement("c", Severity::critical)));
    EXPECT_EQ(seen, "c");
}

TEST_F(ViewModelTest, PollingRefreshesAtOnceThenSleepsTheIntervalAfterEachCycle) {
    model->startPolling(12h);
    EXPECT_EQ(fetcher->fetches, 1);
    EXPECT_FALSE(sleeper->isSleeping()) << "sleeps only after the refresh has finished";

    // A failed fetch must lead to the sleep as well, otherwise one outage would end the polling.
    fetcher->answer(AnnouncementError{QStringLiteral("offline")});
    ASSERT_TRUE(sleeper->isSleeping());
    EXPECT_EQ(sleeper->requested, 43200s);

    sleeper->elapse();
    EXPECT_EQ(fetcher->fetches, 2);
    fetcher->answer(some(announcement("a")));
    EXPECT_EQ(visibleId(), "a");
    ASSERT_TRUE(sleeper->isSleeping());
    sleeper->elapse();
    EXPECT_EQ(fetcher->fetches, 3);
}

// The later calls come once during a pending fetch and once during the sleep. Both are ignored,
// their shorter interval included, so the one sleep still lasts 12 hours.
TEST_F(ViewModelTest, SecondStartPollingStartsNoSecondLoop) {
    model->startPolling(12h);
    model->startPolling(1s);
    EXPECT_EQ(fetcher->fetches, 1);
    fetcher->answer(std::optional<Announcement>());
    model->startPolling(1s);
    EXPECT_EQ(fetcher->fetches, 1);
    EXPECT_EQ(sleeper->sleeps, 1);
    EXPECT_EQ(sleeper->requested, 12h);
}

TEST_F(ViewModelTest, ReleasingTheModelEndsTheLoopWithoutAnotherFetch) {
    model->startPolling(12h);
    fetcher->answer(std::optional<Announcement>());
    ASSERT_TRUE(sleeper->isSleeping());
    const int fetches = fetcher->fetches;

    model.reset();

    EXPECT_TRUE(sleeper->destroyed);
    EXPECT_FALSE(sleeper->isSleeping());
    EXPECT_TRUE(fetcher->destroyed);
    EXPECT_EQ(fetcher->fetches, fetches);
}

TEST_F(ViewModelTest, CompletionArrivingAfterReleaseIsIgnored) {
    model->startPolling(12h);
    // Taken out of the shared state so that it can be called after the model is gone, like a
    // network reply that comes too late.
    FakeAnnouncementFetcher::Completion late = fetcher->pending.takeFirst();
    model.reset();
    late(some(announcement("late", Severity::critical)));
    EXPECT_TRUE(criticalCalls.isEmpty());
    // With the answer ignored, the loop never gets as far as its first sleep.
    EXPECT_EQ(sleeper->sleeps, 0);
}

}  // namespace
}  // namespace spotlark

// Supplies its own main so that a Qt application object exists before the first test and outlives
// the last.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
