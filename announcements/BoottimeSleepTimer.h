#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "announcements/SleepTimer.h"

namespace spotlark {

// Sleeps on CLOCK_BOOTTIME through a timerfd. A QTimer runs on the monotonic clock, which
// stops while the computer is suspended, so a 12-hour poll would slip by every night spent
// asleep; CLOCK_BOOTTIME keeps counting, and a sleep that fell due during suspend ends as
// soon as the computer wakes.
class BoottimeSleepTimer final : public QObject, public SleepTimer {
    Q_OBJECT
public:
    explicit BoottimeSleepTimer(QObject* parent = nullptr);
    ~BoottimeSleepTimer() override;

    void sleep(std::chrono::nanoseconds duration, std::function<void()> wake) override;

private:
    void expire();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> wake_;
};

}  // namespace spotlark
