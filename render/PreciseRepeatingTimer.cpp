#include "render/PreciseRepeatingTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace spotlark {

PreciseRepeatingTimer::PreciseRepeatingTimer(Duration period, std::function<void()> tick)
    : tick_(std::move(tick)) {
    const auto nanoseconds = static_cast<std::int64_t>(std::llround(period * 1e9));
    const std::int64_t safePeriod = std::max<std::int64_t>(nanoseconds, 1);
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        itimerspec spec{};
        spec.it_interval.tv_sec = static_cast<time_t>(safePeriod / 1'000'000'000);
        spec.it_interval.tv_nsec = static_cast<long>(safePeriod % 1'000'000'000);
        spec.it_value = spec.it_interval;
        if (::timerfd_settime(fd_, 0, &spec, nullptr) == 0) {
            auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Read);
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
                std::uint64_t expirations = 0;
                const ssize_t got = ::read(fd_, &expirations, sizeof expirations);
                if (got == static_cast<ssize_t>(sizeof expirations) && expirations > 0) fire();
            });
            source_ = notifier;
            return;
        }
        ::close(fd_);
        fd_ = -1;
    }
    // No timerfd (not expected on Linux): the nearest millisecond timer is better than none.
    auto* timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(static_cast<int>(std::max<std::int64_t>(1, safePeriod / 1'000'000)));
    QObject::connect(timer, &QTimer::timeout, timer, [this] { fire(); });
    timer->start();
    source_ = timer;
}

PreciseRepeatingTimer::~PreciseRepeatingTimer() {
    // Disconnect first: from here on nothing reaches this object, whatever is still queued.
    source_->disconnect();
    if (auto* notifier = qobject_cast<QSocketNotifier*>(source_)) notifier->setEnabled(false);
    if (auto* timer = qobject_cast<QTimer*>(source_)) timer->stop();
    if (destroyedFlag_) {
        // Destroyed from inside its own tick, that is inside the notifier's or the timer's
        // event handler, where deleting that object is not safe: it goes with the next pass
        // of the event loop, disabled and disconnected.
        *destroyedFlag_ = true;
        source_->deleteLater();
    } else {
        delete source_;
    }
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<RepeatingTimer> PreciseRepeatingTimer::make(Duration period,
                                                            std::function<void()> tick) {
    return std::make_unique<PreciseRepeatingTimer>(period, std::move(tick));
}

void PreciseRepeatingTimer::fire() {
    if (!tick_) return;
    bool destroyed = false;
    destroyedFlag_ = &destroyed;
    // A copy: `tick` may destroy this timer, and with it `tick_`.
    const std::function<void()> tick = tick_;
    tick();
    if (!destroyed) destroyedFlag_ = nullptr;
}

}  // namespace spotlark
