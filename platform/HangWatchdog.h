#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/MainQueue.h"

namespace spotlark {

// Watches the main thread from a thread of its own while armed. The main thread answers
// through a timer on its event loop; when it has not answered for longer than the limit,
// `onHang` runs on the watchdog's thread, once per arming. Both clocks stop while the machine
// sleeps, so a suspend is no hang.
//
// arm() and disarm() belong to the main thread; `onHang` must be safe to call from another.
class HangWatchdog final {
public:
    HangWatchdog(Duration limit, std::function<void()> onHang);
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;
    // Waits for a running `onHang` to return.
    ~HangWatchdog();

    void arm();
    void disarm();

    // How often the main thread answers while armed.
    static constexpr Duration kAnswerPeriod = 0.25;

private:
    using SteadyClock = std::chrono::steady_clock;

    void answer();
    void watch();

    const SteadyClock::duration limit_;
    const std::function<void()> onHang_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool fired_ = false;
    bool stopping_ = false;
    SteadyClock::time_point lastAnswer_;
    std::unique_ptr<RepeatingTimer> answers_;
    std::thread thread_;
};

}  // namespace spotlark
