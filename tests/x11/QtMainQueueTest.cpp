#include <gtest/gtest.h>

#include <time.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/x11/QtMainQueue.h"
#include "platform/TimerFdRepeatingTimer.h"

namespace spotlark {
namespace {

struct ArmedTimer {
    int clockId;
    double remaining;  // seconds until it expires
};

// The armed timerfds of this process, as the kernel shows them in /proc/self/fdinfo.
std::vector<ArmedTimer> armedTimers() {
    std::vector<ArmedTimer> timers;
    const QRegularExpression clockLine(QStringLiteral("clockid:\\s*(\\d+)"));
    const QRegularExpression valueLine(QStringLiteral("it_value:\\s*\\((\\d+),\\s*(\\d+)\\)"));
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fdinfo")).entryList(QDir::Files)) {
        QFile file(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString info = QString::fromLatin1(file.readAll());
        const auto clock = clockLine.match(info);
        const auto value = valueLine.match(info);
        if (!clock.hasMatch() || !value.hasMatch()) continue;
        const double remaining = value.captured(1).toDouble() + value.captured(2).toDouble() * 1e-9;
        if (remaining > 0.0) timers.push_back({clock.captured(1).toInt(), remaining});
    }
    return timers;
}

class QtMainQueueTest : public ::testing::Test {
protected:
    // Runs the event loop until `done` holds; fails after a generous time-out.
    template <typename Condition>
    void runUntil(Condition done) {
        QDeadlineTimer deadline(10'000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ASSERT_TRUE(done()) << "timed out";
    }

    // Runs the event loop for a while, for things that must not happen.
    void runFor(int milliseconds) {
        QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    }

    int argc_ = 1;
    char name_[16] = "x11_queue_test";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    QtMainQueue queue_;
};

TEST_F(QtMainQueueTest, DelayedBlocksRunInTheOrderTheyAreDue) {
    std::vector<int> order;
    queue_.after(0.06, [&] { order.push_back(3); });
    queue_.after(0.02, [&] { order.push_back(2); });
    queue_.after(0.0, [&] { order.push_back(1); });
    EXPECT_TRUE(order.empty()) << "a block never runs inside the call that queued it";
    runUntil([&] { return order.size() == 3; });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The engine times its animations on CLOCK_BOOTTIME. A delay on another clock stands still
// through a suspend while the animations move on, and a block meant to run within an
// animation then runs after its end.
TEST_F(QtMainQueueTest, DelayedBlocksWaitOnTheClockThatCountsThroughSuspend) {
    const auto bootTimers = [] {
        std::vector<ArmedTimer> boot;
        for (const ArmedTimer& timer : armedTimers()) {
            if (timer.clockId == CLOCK_BOOTTIME) boot.push_back(timer);
        }
        return boot;
    };
    ASSERT_TRUE(bootTimers().empty());
    bool ran = false;
    queue_.after(30.0, [&] { ran = true; });
    auto item = queue_.schedule(20.0, [] {});
    const auto armed = bootTimers();
    ASSERT_EQ(armed.size(), 1u) << "one timer on the boot clock, armed for the earliest block";
    EXPECT_GT(armed[0].remaining, 19.0);
    EXPECT_LE(armed[0].remaining, 20.0);
    EXPECT_FALSE(ran);
}

TEST_F(QtMainQueueTest, CancelledWorkItemNeverRunsReleasedOneStillDoes) {
    bool cancelledRan = false;
    bool releasedRan = false;
    bool laterRan = false;
    auto cancelled = queue_.schedule(0.01, [&] { cancelledRan = true; });
    queue_.schedule(0.01, [&] { releasedRan = true; });
    queue_.after(0.05, [&] { laterRan = true; });
    cancelled->cancel();
    EXPECT_TRUE(cancelled->isCancelled());
    runUntil([&] { return laterRan; });
    EXPECT_FALSE(cancelledRan);
    EXPECT_TRUE(releasedRan);
}

TEST_F(QtMainQueueTest, BlockMayQueueMoreBlocks) {
    int depth = 0;
    std::function<void()> step = [&] {
        if (++depth < 5) queue_.after(0.0, step);
    };
    queue_.after(0.0, step);
    runUntil([&] { return depth == 5; });
}

TEST_F(QtMainQueueTest, BlocksOfADestroyedQueueNeverRun) {
    bool ran = false;
    bool marker = false;
    {
        QtMainQueue shortLived;
        shortLived.after(0.0, [&] { ran = true; });
    }
    queue_.after(0.02, [&] { marker = true; });
    runUntil([&] { return marker; });
    EXPECT_FALSE(ran);
}

TEST_F(QtMainQueueTest, RepeatingTimerTicksUntilDestroyed) {
    int ticks = 0;
    auto timer = queue_.repeat(1.0 / 120.0, [&] { ++ticks; });
    runUntil([&] { return ticks >= 5; });
    timer.reset();
    const int stoppedAt = ticks;
    runFor(100);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(QtMainQueueTest, RepeatingTimerKeepsAThirtiethOfASecondNotThirtyThreeMilliseconds) {
    constexpr double kPeriod = 1e9 / 30;  // nanoseconds
    QElapsedTimer clock;
    std::vector<double> at;
    clock.start();
    auto timer = queue_.repeat(1.0 / 30.0, [&] { at.push_back(double(clock.nsecsElapsed())); });
    runFor(2000);
    timer.reset();
    ASSERT_GE(at.size(), 45u);
    // Each tick's lateness against an exact 1/30 s grid from the first tick; a tick that a
    // busy machine delayed is late, never early. The least late ticks of the first and the
    // last third show the drift: none for an exact period, 0.33 ms a tick for a 33 ms timer.
    struct Best {
        double lateness = 1e18;
        double index = 0;
    };
    Best first, last;
    for (double t : at) {
        const double index = std::round((t - at.front()) / kPeriod);
        const double lateness = t - at.front() - index * kPeriod;
        if (index >= 20 && index <= 40) continue;
        Best& group = index < 20 ? first : last;
        if (lateness < group.lateness) group = {lateness, index};
    }
    ASSERT_GT(last.index, first.index);
    const double drift = (last.lateness - first.lateness) / (last.index - first.index);
    EXPECT_NEAR((kPeriod + drift) / 1e6, 33.333, 0.1);
}

TEST_F(QtMainQueueTest, RepeatingTimerMayBeDestroyedInsideItsTick) {
    int ticks = 0;
    std::unique_ptr<RepeatingTimer> timer;
    // The capture keeps state that dies with the timer: touching it afterwards would be a
    // use after free, which an address-sanitizer run of this test reports.
    auto counter = std::make_shared<int>(0);
    timer = queue_.repeat(0.005, [&, counter] {
        ++*counter;
        ++ticks;
        timer.reset();
        std::unique_ptr<RepeatingTimer> replacement = queue_.repeat(0.005, [] {});
    });
    runUntil([&] { return ticks == 1 && !timer; });
    runFor(60);
    EXPECT_EQ(ticks, 1);
}

TEST_F(QtMainQueueTest, TimesConvertWithoutLosingTheExactPeriod) {
    EXPECT_EQ(TimerFdRepeatingTimer::periodNanoseconds(1.0 / 120.0), 8'333'333);
    EXPECT_EQ(TimerFdRepeatingTimer::periodNanoseconds(0.0), 1'000'000);
    EXPECT_EQ(TimerFdRepeatingTimer::periodNanoseconds(std::nan("")), 1'000'000);
    EXPECT_EQ(TimerFdRepeatingTimer::periodNanoseconds(1e12), 3'600'000'000'000);
    EXPECT_EQ(QtMainQueue::delayMilliseconds(0.1275), 128);
    EXPECT_EQ(QtMainQueue::delayMilliseconds(0.15), 150);
    EXPECT_EQ(QtMainQueue::delayMilliseconds(0.4), 400);
    EXPECT_EQ(QtMainQueue::delayMilliseconds(30.0), 30'000);
    EXPECT_EQ(QtMainQueue::delayMilliseconds(-1.0), 0);
    EXPECT_EQ(QtMainQueue::delayMilliseconds(std::nan("")), 0);
    EXPECT_EQ(QtMainQueue::delayMilliseconds(std::numeric_limits<double>::infinity()),
              std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace spotlark
