/*
 * Checks the sleep timer against the real clock, with waitFor running the Qt event loop until a
 * callback has changed a local variable. The callbacks capture those locals by reference, so each
 * is declared where it outlives the wait.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "announcements/BoottimeSleepTimer.h"

namespace spotlark {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `condition` holds or a generous guard runs out.
template <typename Condition>
bool waitFor(Condition condition) {
    QElapsedTimer guard;
    guard.start();
    while (!condition() && guard.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // Asked once more, so a condition met in the last round still counts even if the guard ran out
    // meanwhile.
    return condition();
}

TEST(BoottimeSleepTimer, WakesOnceAfterTheDuration) {
    BoottimeSleepTimer timer;
    int wakes = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    timer.sleep(100ms, [&] { ++wakes; });
    ASSERT_TRUE(waitFor([&] { return wakes == 1; }));
    EXPECT_GE(elapsed.elapsed(), 100);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_EQ(wakes, 1);
}

TEST(BoottimeSleepTimer, ZeroDurationStillWakes) {
    BoottimeSleepTimer timer;
    bool woke = false;
    // Passes whether the wake comes from inside sleep() or later from the event loop.
    timer.sleep(0ns, [&] { woke = true; });
    EXPECT_TRUE(waitFor([&] { return woke; }));
}

TEST(BoottimeSleepTimer, ANewSleepReplacesThePendingOne) {
    BoottimeSleepTimer timer;
    QStringList wakes;
    // Were the second call ignored or queued behind this one, "first" would be the earliest wake,
    // or none would come before the guard.
    timer.sleep(10s, [&] { wakes << "first"; });
    timer.sleep(50ms, [&] { wakes << "second"; });
    ASSERT_TRUE(waitFor([&] { return !wakes.isEmpty(); }));
    EXPECT_EQ(wakes, QStringList({"second"}));
}

TEST(BoottimeSleepTimer, DestroyingItDropsThePendingWake) {
    bool woke = false;
    {
        BoottimeSleepTimer timer;
        timer.sleep(50ms, [&] { woke = true; });
    }
    BoottimeSleepTimer witness;
    bool witnessWoke = false;
    // Started after the dropped sleep and six times as long: when the witness wakes, a surviving
    // 50 ms wake would be about 250 ms overdue.
    witness.sleep(300ms, [&] { witnessWoke = true; });
    ASSERT_TRUE(waitFor([&] { return witnessWoke; }));
    EXPECT_FALSE(woke);
}

}  // namespace
}  // namespace spotlark
