/*
 * Runs delayed blocks through the deadline queue when it is valid, and through single-shot Qt
 * timers otherwise. Cancelling works the same on both routes, since schedule() wraps the block in
 * a check of a flag shared with the returned item.
 */
#include "platform/x11/QtMainQueue.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/TimerFdRepeatingTimer.h"

namespace spotlark {
namespace {

class FlagWorkItem final : public WorkItem {
public:
    FlagWorkItem() : cancelled_(std::make_shared<bool>(false)) {}
    void cancel() override { *cancelled_ = true; }
    bool isCancelled() const override { return *cancelled_; }
    std::shared_ptr<const bool> flag() const { return cancelled_; }

private:
    std::shared_ptr<bool> cancelled_;
};

}  // namespace

int QtMainQueue::delayMilliseconds(Duration delay) {
    // Negated so that NaN, which fails every comparison, ends here too.
    if (!(delay > 0.0)) return 0;
    // The 1e-6 absorbs floating-point noise: a product of 8.0000000001 gives 8, while 8.2 gives 9.
    const double milliseconds = std::ceil(delay * 1000.0 - 1e-6);
    // Clamped before the cast, as converting an out-of-range double to int is undefined.
    return int(std::min(milliseconds, double(std::numeric_limits<int>::max())));
}

void QtMainQueue::after(Duration delay, std::function<void()> block) {
    if (deadlines_.isValid()) {
        deadlines_.add(delay, std::move(block));
        return;
    }
    QTimer::singleShot(delayMilliseconds(delay), Qt::PreciseTimer, &context_, std::move(block));
}

std::unique_ptr<WorkItem> QtMainQueue::schedule(Duration delay, std::function<void()> block) {
    auto item = std::make_unique<FlagWorkItem>();
    after(delay, [cancelled = item->flag(), block = std::move(block)] {
        if (!*cancelled) block();
    });
    return item;
}

std::unique_ptr<RepeatingTimer> QtMainQueue::repeat(Duration period, std::function<void()> tick) {
    return std::make_unique<TimerFdRepeatingTimer>(period, std::move(tick));
}

}  // namespace spotlark
