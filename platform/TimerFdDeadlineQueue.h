#pragma once

#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/Clock.h"

namespace spotlark {

// Delayed blocks on CLOCK_BOOTTIME, the clock the engine measures every elapsed time on
// (X11Clock): one timerfd, armed for the earliest deadline. A delay keeps counting while the
// machine sleeps, so after a resume every block whose time has come runs at once, in the
// order of its deadline, and never later than an animation timed on the same clock.
//
// Blocks run from the event loop, never inside the call that queued them; a block queued by
// a running block waits for the next pass. Blocks still pending when the queue is destroyed
// never run.
class TimerFdDeadlineQueue final {
public:
    TimerFdDeadlineQueue();
    TimerFdDeadlineQueue(const TimerFdDeadlineQueue&) = delete;
    TimerFdDeadlineQueue& operator=(const TimerFdDeadlineQueue&) = delete;
    ~TimerFdDeadlineQueue();

    // False when the process could not get a timerfd; add() must not be called then.
    bool isValid() const { return fd_ >= 0; }

    // Runs `block` `delay` seconds from now; a negative or NaN delay counts as 0.
    void add(Duration delay, std::function<void()> block);

    // Seconds on CLOCK_BOOTTIME.
    static Instant now();

private:
    void expired();
    void arm();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::uint64_t sequence_ = 0;
    std::map<std::pair<Instant, std::uint64_t>, std::function<void()>> blocks_;
    Instant armedFor_ = kDistantFuture;
    // Expires with the queue, for a block that destroys it.
    std::shared_ptr<bool> alive_;
};

}  // namespace spotlark
