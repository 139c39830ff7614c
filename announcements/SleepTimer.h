#pragma once

#include <chrono>
#include <functional>

namespace spotlark {

// A one-shot sleep for the polling loop, so that tests can run the loop in virtual time.
class SleepTimer {
public:
    SleepTimer() = default;
    SleepTimer(const SleepTimer&) = delete;
    SleepTimer& operator=(const SleepTimer&) = delete;
    // Destroying the timer drops a pending wake-up.
    virtual ~SleepTimer() = default;

    // Calls `wake` once on the main thread after `duration`; replaces any pending sleep.
    virtual void sleep(std::chrono::nanoseconds duration, std::function<void()> wake) = 0;
};

}  // namespace spotlark
