// The real main-thread timer behind the halo's animation: an exact period.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <memory>
#include <vector>

#include "render/PreciseRepeatingTimer.h"

using namespace spotlark;

namespace {

void runEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

TEST(PreciseRepeatingTimer, KeepsAThirtiethOfASecondNotThirtyThreeMilliseconds) {
    constexpr double kPeriod = 1e9 / 30;  // nanoseconds
    QElapsedTimer clock;
    std::vector<double> at;
    clock.start();
    auto timer = PreciseRepeatingTimer::make(
        1.0 / 30.0, [&] { at.push_back(static_cast<double>(clock.nsecsElapsed())); });
    runEventLoop(2000);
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
        Best& group = index < 20 ? first : index > 40 ? last : first;
        if ((index < 20 || index > 40) && lateness < group.lateness) group = {lateness, index};
    }
    ASSERT_GT(last.index, first.index);
    const double drift = (last.lateness - first.lateness) / (last.index - first.index);
    EXPECT_NEAR((kPeriod + drift) / 1e6, 33.333, 0.1);
}

TEST(PreciseRepeatingTimer, DestroyingItStopsIt) {
    int ticks = 0;
    auto timer = PreciseRepeatingTimer::make(0.01, [&] { ++ticks; });
    runEventLoop(100);
    EXPECT_GT(ticks, 3);
    timer.reset();
    const int atStop = ticks;
    runEventLoop(60);
    EXPECT_EQ(ticks, atStop);
}

TEST(PreciseRepeatingTimer, CanBeDestroyedFromInsideItsOwnTick) {
    int ticks = 0;
    std::unique_ptr<RepeatingTimer> timer;
    timer = PreciseRepeatingTimer::make(0.005, [&] {
        ++ticks;
        timer.reset();
    });
    runEventLoop(60);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer, nullptr);
}
