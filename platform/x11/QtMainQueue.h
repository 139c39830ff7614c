#pragma once

#include <QObject>

#include "platform/MainQueue.h"

namespace spotlark {

// The main thread's queue on Qt's event loop: delayed blocks on precise single-shot timers,
// repeating timers on timerfds. Blocks still pending when the queue is destroyed never run.
class QtMainQueue final : public MainQueue {
public:
    QtMainQueue() = default;

    void after(Duration delay, std::function<void()> block) override;
    // Releasing the returned item does not call the block off; only cancel() does.
    std::unique_ptr<WorkItem> schedule(Duration delay, std::function<void()> block) override;
    std::unique_ptr<RepeatingTimer> repeat(Duration period, std::function<void()> tick) override;

    // The timer interval for a delay: whole milliseconds rounded up, so a block never runs
    // early; 0 for a negative or NaN delay.
    static int delayMilliseconds(Duration delay);

private:
    QObject context_;
};

}  // namespace spotlark
