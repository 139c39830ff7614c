#pragma once

#include <QObject>

#include "platform/MainQueue.h"
#include "platform/TimerFdDeadlineQueue.h"

namespace spotlark {

// The main thread's queue on Qt's event loop: delayed blocks on the engine's clock (one
// CLOCK_BOOTTIME timerfd, so that a delay and an animation measured across a suspend agree),
// repeating timers on timerfds. Blocks still pending when the queue is destroyed never run.
class QtMainQueue final : public MainQueue {
public:
    QtMainQueue() = default;

    void after(Duration delay, std::function<void()> block) override;
    // Releasing the returned item does not call the block off; only cancel() does.
    std::unique_ptr<WorkItem> schedule(Duration delay, std::function<void()> block) override;
    std::unique_ptr<RepeatingTimer> repeat(Duration period, std::function<void()> tick) override;

    // The timer interval for a delay when no timerfd can be had: whole milliseconds rounded
    // up, so a block never runs early; 0 for a negative or NaN delay.
    static int delayMilliseconds(Duration delay);

private:
    TimerFdDeadlineQueue deadlines_;
    QObject context_;
};

}  // namespace spotlark
