#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/Clock.h"
#include "platform/MainQueue.h"

namespace spotlark::testing {

// A clock and a main queue on virtual time. advance() runs every due block, delayed item and
// timer tick in time order, moving the clock to each one's time, and never sleeps.
class VirtualTimeline final : public Clock, public MainQueue {
public:
    VirtualTimeline();

    Instant now() const override { return now_; }
    QDateTime wallNow() const override;

    void after(Duration delay, std::function<void()> block) override;
    std::unique_ptr<WorkItem> schedule(Duration delay, std::function<void()> block) override;
    std::unique_ptr<RepeatingTimer> repeat(Duration period, std::function<void()> tick) override;

    // Runs everything due up to now + `duration`, then leaves the clock there.
    void advance(Duration duration);
    // Runs everything due up to `instant`.
    void advanceTo(Instant instant);

    // The machine sleeps for `duration`: the clock jumps ahead, as CLOCK_BOOTTIME does, while
    // repeating timers, which the kernel times on a clock that stops during sleep, keep the
    // time they had left for after the resume. Nothing runs here; advance() runs what is due.
    void sleep(Duration duration);
    // Whether delayed blocks wait like repeating timers (a queue on the stopped clock) instead
    // of counting through sleep on the engine's clock (the default, like the real queue).
    void setDelaysStopDuringSleep(bool stop) { delaysStopDuringSleep_ = stop; }

    // Called after each block or tick that runs, for checks between steps.
    void setAfterEachStep(std::function<void()> check) { afterEachStep_ = std::move(check); }

    std::size_t pendingCount() const { return tasks_.size(); }
    // When the last of the pending blocks and ticks is due; a real queue cannot time an
    // infinite delay.
    Instant lastPendingAt() const { return tasks_.empty() ? now_ : tasks_.rbegin()->first.first; }

private:
    struct Task {
        std::function<void()> block;
        std::shared_ptr<bool> cancelled;
        bool stopsDuringSleep;
    };
    struct Repeating {
        Instant start;  // on the clock that stops during sleep
        Duration period;
        std::uint64_t count;
        std::function<void()> tick;
        std::shared_ptr<bool> stopped;
    };
    void scheduleNextFiring(const std::shared_ptr<Repeating>& state);
    void enqueue(Instant when, std::function<void()> block, std::shared_ptr<bool> cancelled,
                 bool stopsDuringSleep);

    Instant now_ = 1000.0;
    std::uint64_t sequence_ = 0;
    std::map<std::pair<Instant, std::uint64_t>, Task> tasks_;
    std::function<void()> afterEachStep_;
    bool delaysStopDuringSleep_ = false;
    Duration slept_ = 0.0;
};

}  // namespace spotlark::testing
