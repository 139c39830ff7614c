/*
 * Runs a callback once after a delay, using a timerfd watched by the Qt event loop. sleep() stores
 * the callback and arms the descriptor; when that becomes readable, the notifier triggers
 * expire(), which runs the callback. Without a descriptor, sleep() returns and the callback never
 * runs.
 */
#include "announcements/BoottimeSleepTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "announcements/AnnouncementsLogging.h"

namespace spotlark {

BoottimeSleepTimer::BoottimeSleepTimer(QObject* parent)
    : QObject(parent), fd_(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (fd_ < 0) {
        qCWarning(lcAnnouncements, "Cannot create the polling timer: %s", strerror(errno));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &BoottimeSleepTimer::expire);
}

BoottimeSleepTimer::~BoottimeSleepTimer() {
    // The notifier must go before the descriptor it watches is closed.
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
}

void BoottimeSleepTimer::sleep(std::chrono::nanoseconds duration, std::function<void()> wake) {
    if (fd_ < 0) return;
    wake_ = std::move(wake);
    // A zero it_value would disarm the timer instead of firing at once.
    const auto due = std::max(duration, std::chrono::nanoseconds(1));
    // For example, 1500 ms becomes tv_sec 1 and tv_nsec 500000000.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(due);
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(seconds.count());
    spec.it_value.tv_nsec = static_cast<long>((due - seconds).count());
    timerfd_settime(fd_, 0, &spec, nullptr);
}

void BoottimeSleepTimer::expire() {
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;
    // Emptied before the call, because wake may itself call sleep() and store the next callback.
    if (const std::function<void()> wake = std::exchange(wake_, nullptr)) wake();
}

}  // namespace spotlark
