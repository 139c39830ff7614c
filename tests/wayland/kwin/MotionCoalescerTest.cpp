// The KWin effect's motion reports without KWin: while only rests are wanted, a cursor that keeps
// moving wakes the compositor for nothing; the only timer events are those that bring a report.
// Real time, as the coalescer stamps each motion with its clock as it arrives; the checks hold
// however the machine stalls the loop, as they count only what each stall allows.

#include "MotionCoalescer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <thread>
#include <vector>

namespace Spotlark::KWinBridge {
namespace {

using namespace std::chrono_literals;
using Clock = MotionCoalescer::Clock;

// Counts the timer events delivered in this thread, whoever started the timer and however.
class TimerEvents final : public QObject
{
public:
    TimerEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Timer;
        return false;
    }
};

struct Report
{
    QPointF position;
    Clock::duration age;
    bool resting;
};

void runEventsFor(Clock::duration duration)
{
    const Clock::time_point end = Clock::now() + duration;
    while (Clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
}

int restsAmong(const std::vector<Report> &reports, size_t from)
{
    int rests = 0;
    for (size_t i = from; i < reports.size(); ++i)
        rests += reports[i].resting;
    return rests;
}

class RestsOnly : public ::testing::TestWithParam<Clock::duration>
{
};

TEST_P(RestsOnly, AMovingCursorWakesNothingUntilItRests)
{
    const Clock::duration interval = GetParam();
    std::vector<Report> reports;
    MotionCoalescer coalescer([&](const QPointF &position, Clock::duration age, bool resting) {
        reports.push_back({position, age, resting});
    });
    coalescer.start(QPointF(0, 0), interval, false);
    runEventsFor(interval + 60ms);
    ASSERT_EQ(reports.size(), 2u) << "the start and the rest after it";
    EXPECT_FALSE(reports[0].resting);
    EXPECT_TRUE(reports[1].resting);
    EXPECT_GE(reports[1].age, interval);

    // 300 motions 1 ms apart; the events are run before each, as KWin runs them between two.
    TimerEvents timers;
    const size_t moving = reports.size();
    int stalls = 0;
    Clock::time_point last = Clock::now();
    for (int i = 1; i <= 300; ++i) {
        std::this_thread::sleep_for(1ms);
        QCoreApplication::processEvents();
        const Clock::time_point now = Clock::now();
        stalls += now - last >= interval;
        last = now;
        coalescer.moved(QPointF(i, 0));
    }
    const int firesWhileMoving = timers.count;
    const int restsWhileMoving = restsAmong(reports, moving);
    ASSERT_GT(reports.size(), moving) << "no report of the first motion after the rest";
    EXPECT_FALSE(reports[moving].resting);
    EXPECT_EQ(reports[moving].position, QPointF(1, 0));
    EXPECT_EQ(reports[moving].age, Clock::duration::zero());
    EXPECT_EQ(firesWhileMoving, restsWhileMoving) << "the coalescer woke while the cursor moved";
    EXPECT_LE(restsWhileMoving, stalls) << "a rest reported while the cursor kept moving";

    const size_t resting = reports.size();
    runEventsFor(2 * interval + 60ms);
    ASSERT_EQ(reports.size(), resting + 1) << "not exactly one report of the rest";
    EXPECT_TRUE(reports.back().resting);
    EXPECT_EQ(reports.back().position, QPointF(300, 0));
    EXPECT_GE(reports.back().age, interval);
    EXPECT_EQ(timers.count, firesWhileMoving + 1) << "the coalescer woke after the rest";
}

INSTANTIATE_TEST_SUITE_P(Intervals, RestsOnly, ::testing::Values(8ms, 30ms, 75ms));

} // namespace
} // namespace Spotlark::KWinBridge

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
