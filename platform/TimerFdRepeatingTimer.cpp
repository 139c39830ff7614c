/*
 * Turns a period into nanoseconds and lets a periodic timerfd wake the event loop, where each
 * wake-up leads to one tick. If no timerfd can be had, a QTimer drives the same tick instead.
 */
#include "platform/TimerFdRepeatingTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QtDebug>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace spotlark {
namespace {

constexpr long long kNanosecondsPerSecond = 1'000'000'000;
constexpr long long kNanosecondsPerMillisecond = 1'000'000;
constexpr long long kMinPeriod = kNanosecondsPerMillisecond;
constexpr long long kMaxPeriod = 3600 * kNanosecondsPerSecond;

timespec toTimespec(long long nanoseconds) {
    return {time_t(nanoseconds / kNanosecondsPerSecond), long(nanoseconds % kNanosecondsPerSecond)};
}

}  // namespace

long long TimerFdRepeatingTimer::periodNanoseconds(Duration period) {
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(period)) return kMinPeriod;
    const double nanoseconds = std::round(period * double(kNanosecondsPerSecond));
    // Clamping before the conversion keeps huge or infinite periods in range. A period of 1/120 s
    // gives 8333333 ns, and zero or a negative one gives 1000000 ns. The lower bound also matters
    // to the kernel, as a zero first expiration would disarm the timer.
    return (long long)std::clamp(nanoseconds, double(kMinPeriod), double(kMaxPeriod));
}

TimerFdRepeatingTimer::TimerFdRepeatingTimer(Duration period, std::function<void()> tick)
    : tick_(std::move(tick)) {
    const long long nanoseconds = periodNanoseconds(period);
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        qWarning("timerfd_create failed (%s); timing to the millisecond", std::strerror(errno));
        fallback_ = std::make_unique<QTimer>();
        fallback_->setTimerType(Qt::PreciseTimer);
        // Cuts off the part below a millisecond, so 8333333 ns becomes 8 ms.
        fallback_->setInterval(int(nanoseconds / kNanosecondsPerMillisecond));
        QObject::connect(fallback_.get(), &QTimer::timeout, [this] { tickOnce(); });
        fallback_->start();
        return;
    }
    const timespec interval = toTimespec(nanoseconds);
    // The first value is the repeat interval and the second the first expiration, so the first
    // tick comes one full period after construction.
    const itimerspec spec{interval, interval};
    timerfd_settime(fd_, 0, &spec, nullptr);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { expired(); });
}

TimerFdRepeatingTimer::~TimerFdRepeatingTimer() {
    // Drops the notifier while its descriptor is still open.
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
}

void TimerFdRepeatingTimer::expired() {
    std::uint64_t expirations = 0;
    // Reading resets the expiration count, without which the notifier would keep firing. The count
    // itself is not used, so three missed periods give one tick.
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;
    tickOnce();
}

void TimerFdRepeatingTimer::tickOnce() {
    // `tick` may destroy this timer, and with it `tick_`: run a copy, touch nothing after.
    const auto tick = tick_;
    tick();
}

}  // namespace spotlark
