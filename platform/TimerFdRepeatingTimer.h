#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/Clock.h"
#include "platform/MainQueue.h"

namespace spotlark {

// A repeating timer on a timerfd, which keeps a period in nanoseconds (a millisecond timer
// cannot make 1/120 s). The kernel schedules the expirations from the start, so late
// wake-ups never add up to drift; wake-ups that come late by more than a period still call
// `tick` only once. Destroying the timer from inside `tick` is safe.
class TimerFdRepeatingTimer final : public RepeatingTimer {
public:
    TimerFdRepeatingTimer(Duration period, std::function<void()> tick);
    ~TimerFdRepeatingTimer() override;

    // The period the kernel is given, in nanoseconds: at least 1 ms, at most an hour.
    static long long periodNanoseconds(Duration period);

private:
    void expired();
    void tickOnce();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Only when the process is out of file descriptors: near the period, to the millisecond.
    std::unique_ptr<QTimer> fallback_;
    std::function<void()> tick_;
};

}  // namespace spotlark
