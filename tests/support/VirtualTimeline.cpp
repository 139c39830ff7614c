/*
 * Runs queued work in virtual time from one map ordered by due time. One-shot blocks and repeating
 * ticks both become tasks in it, and advanceTo() takes them out one by one, moving the clock as it
 * goes. A cancelled or stopped task stays in the map until its time comes, because handle and task
 * share only a flag. sleep() shifts the clock and the tasks that pause with it, without running
 * them.
 */
#include "VirtualTimeline.h"

namespace spotlark::testing {
namespace {

class VirtualWorkItem final : public WorkItem {
public:
    explicit VirtualWorkItem(std::shared_ptr<bool> cancelled) : cancelled_(std::move(cancelled)) {}
    void cancel() override { *cancelled_ = true; }
    bool isCancelled() const override { return *cancelled_; }

private:
    std::shared_ptr<bool> cancelled_;
};

class VirtualRepeatingTimer final : public RepeatingTimer {
public:
    explicit VirtualRepeatingTimer(std::shared_ptr<bool> stopped) : stopped_(std::move(stopped)) {}
    ~VirtualRepeatingTimer() override { *stopped_ = true; }

private:
    std::shared_ptr<bool> stopped_;
};

}  // namespace

VirtualTimeline::VirtualTimeline() = default;

QDateTime VirtualTimeline::wallNow() const {
    // Virtual second 1000, where the clock starts, reads as 1,800,001,000,000 ms since the epoch;
    // fractions of a millisecond are cut off.
    return QDateTime::fromMSecsSinceEpoch(1'800'000'000'000LL + qint64(now_ * 1000.0), Qt::UTC);
}

void VirtualTimeline::after(Duration delay, std::function<void()> block) {
    enqueue(now_ + delay, std::move(block), std::make_shared<bool>(false), delaysStopDuringSleep_);
}

std::unique_ptr<WorkItem> VirtualTimeline::schedule(Duration delay, std::function<void()> block) {
    auto cancelled = std::make_shared<bool>(false);
    enqueue(now_ + delay, std::move(block), cancelled, delaysStopDuringSleep_);
    return std::make_unique<VirtualWorkItem>(cancelled);
}

std::unique_ptr<RepeatingTimer> VirtualTimeline::repeat(Duration period,
                                                        std::function<void()> tick) {
    auto state = std::make_shared<Repeating>(Repeating{now_ - slept_, period, 0, std::move(tick),
                                                       std::make_shared<bool>(false)});
    scheduleNextFiring(state);
    return std::make_unique<VirtualRepeatingTimer>(state->stopped);
}

void VirtualTimeline::scheduleNextFiring(const std::shared_ptr<Repeating>& state) {
    // Firing k is at start + k * period exactly, so virtual ticks never drift; every sleep
    // puts them off by its length.
    const Instant when = state->start + double(state->count + 1) * state->period + slept_;
    // With start 1000 and period 10, a 100 s sleep at 1005 moves the first tick to 1110, and the
    // second is queued for 1000 + 20 + 100 = 1120.
    enqueue(when,
            [this, state] {
                ++state->count;
                state->tick();
                // Checked after the tick, so a tick that destroys its own timer ends the series.
                if (!*state->stopped) scheduleNextFiring(state);
            },
            state->stopped, true);
}

void VirtualTimeline::sleep(Duration duration) {
    std::map<std::pair<Instant, std::uint64_t>, Task> moved;
    for (auto& [key, task] : tasks_) {
        const Instant when = task.stopsDuringSleep ? key.first + duration : key.first;
        // Map keys cannot change in place, so the tasks move to a new map; the kept sequence
        // number preserves the order among equal times.
        moved.emplace(std::make_pair(when, key.second), std::move(task));
    }
    tasks_ = std::move(moved);
    now_ += duration;
    slept_ += duration;
}

void VirtualTimeline::advance(Duration duration) { advanceTo(now_ + duration); }

void VirtualTimeline::advanceTo(Instant instant) {
    while (!tasks_.empty() && tasks_.begin()->first.first <= instant) {
        // Taken out before it runs, because the block may queue more tasks.
        auto node = tasks_.extract(tasks_.begin());
        // A task that fell due during a sleep has an earlier time, and the clock must not go back.
        now_ = std::max(now_, node.key().first);
        if (*node.mapped().cancelled) continue;
        node.mapped().block();
        if (afterEachStep_) afterEachStep_();
    }
    now_ = std::max(now_, instant);
}

void VirtualTimeline::enqueue(Instant when, std::function<void()> block,
                              std::shared_ptr<bool> cancelled, bool stopsDuringSleep) {
    tasks_.emplace(std::make_pair(when, sequence_++),
                   Task{std::move(block), std::move(cancelled), stopsDuringSleep});
}

}  // namespace spotlark::testing
