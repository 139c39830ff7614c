/*
 * Runs a thread that sleeps until the last answer plus the limit, and calls the callback if no
 * newer answer has moved that deadline. One mutex guards the flags and the answer time, and state
 * changes wake the thread through one condition variable. The timer that answers is touched by the
 * main thread alone, so it needs no lock.
 */
#include "platform/HangWatchdog.h"

#include "platform/TimerFdRepeatingTimer.h"

namespace spotlark {

HangWatchdog::HangWatchdog(Duration limit, std::function<void()> onHang)
    : limit_(std::chrono::duration_cast<SteadyClock::duration>(
          std::chrono::duration<double>(limit))),
      onHang_(std::move(onHang)),
      thread_([this] { watch(); }) {}

HangWatchdog::~HangWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void HangWatchdog::arm() {
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        fired_ = false;
        lastAnswer_ = SteadyClock::now();
    }
    changed_.notify_all();
    if (!answers_) {
        answers_ = std::make_unique<TimerFdRepeatingTimer>(kAnswerPeriod, [this] { answer(); });
    }
}

void HangWatchdog::disarm() {
    answers_.reset();
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }
    changed_.notify_all();
}

// Wakes nobody, since an answer only moves the deadline later. With a limit of 5 s and answers at
// 10 and 10.25 s, the thread wakes at 15 s and waits on until 15.25 s.
void HangWatchdog::answer() {
    std::lock_guard lock(mutex_);
    lastAnswer_ = SteadyClock::now();
}

void HangWatchdog::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!armed_ || fired_) {
            changed_.wait(lock);
            continue;
        }
        // An answer that came in meanwhile moves the deadline on; the loop looks again.
        const SteadyClock::time_point deadline = lastAnswer_ + limit_;
        if (SteadyClock::now() < deadline) {
            changed_.wait_until(lock, deadline);
            continue;
        }
        // Set before unlocking, so that an arm() during the callback clears it and the new arming
        // still counts.
        fired_ = true;
        lock.unlock();
        onHang_();
        lock.lock();
    }
}

}  // namespace spotlark
