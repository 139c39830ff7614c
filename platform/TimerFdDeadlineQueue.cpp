/*
 * Keeps the pending blocks in a map sorted by deadline and one timerfd armed for the first of
 * them. When it expires, the notifier runs the blocks that are due and arms the timer for the next
 * deadline.
 */
#include "platform/TimerFdDeadlineQueue.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <QtDebug>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace spotlark {
namespace {

timespec toTimespec(Instant instant) {
    double seconds = 0.0;
    const double fraction = std::modf(instant, &seconds);
    // A zero it_value disarms the timer; the boot clock never reads zero, but be safe.
    timespec time{time_t(seconds), long(std::llround(fraction * 1e9))};
    // Rounding can give a full second, which the kernel rejects as nanoseconds: 12.9999999999
    // becomes 12 s and 1000000000 ns, carried here to 13 s and 0 ns.
    if (time.tv_nsec >= 1'000'000'000) {
        ++time.tv_sec;
        time.tv_nsec -= 1'000'000'000;
    }
    if (time.tv_sec == 0 && time.tv_nsec == 0) time.tv_nsec = 1;
    return time;
}

}  // namespace

TimerFdDeadlineQueue::TimerFdDeadlineQueue() : alive_(std::make_shared<bool>(true)) {
    fd_ = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        qWarning("timerfd_create failed (%s); delays will not count through suspend",
                 std::strerror(errno));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { expired(); });
}

TimerFdDeadlineQueue::~TimerFdDeadlineQueue() {
    // The notifier goes first, so that it never watches a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
}

Instant TimerFdDeadlineQueue::now() {
    timespec time{};
    clock_gettime(CLOCK_BOOTTIME, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

void TimerFdDeadlineQueue::add(Duration delay, std::function<void()> block) {
    const Instant deadline = now() + (delay > 0.0 ? delay : 0.0);
    // The sequence number keeps blocks with equal deadlines apart and in the order they were
    // added.
    blocks_.emplace(std::make_pair(deadline, sequence_++), std::move(block));
    if (deadline < armedFor_) arm();
}

void TimerFdDeadlineQueue::expired() {
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;
    // The timer has gone off and is armed for nothing now, so an add() from a running block arms
    // it again.
    armedFor_ = kDistantFuture;
    // Blocks queued from here on are due later than `due`, and wait for the next pass.
    const Instant due = now();
    const std::weak_ptr<bool> alive = alive_;
    while (!blocks_.empty() && blocks_.begin()->first.first <= due) {
        // Taking the node out first keeps the running function alive even if it destroys the
        // queue, and lets it add blocks freely.
        auto node = blocks_.extract(blocks_.begin());
        node.mapped()();
        // The block may have destroyed the queue.
        if (alive.expired()) return;
    }
    arm();
}

void TimerFdDeadlineQueue::arm() {
    itimerspec spec{};
    if (!blocks_.empty()) {
        armedFor_ = blocks_.begin()->first.first;
        spec.it_value = toTimespec(armedFor_);
    } else {
        armedFor_ = kDistantFuture;
    }
    // With no blocks the spec stays zero, which disarms the timer. A deadline already past expires
    // at once, so none is missed.
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &spec, nullptr);
}

}  // namespace spotlark
