#pragma once

#include <functional>
#include <memory>

#include "platform/MainQueue.h"

class QObject;

namespace spotlark {

// A repeating main-thread timer with an exact period, on a Linux timerfd watched by a
// QSocketNotifier. A millisecond QTimer cannot keep a period like 1/30 s: 33 ms is 30.3 Hz,
// and the halo would turn 1 % too fast. The kernel keeps the timerfd's nanosecond period
// without drift. When the main thread was late and several periods have passed, `tick` runs
// once (as a run-loop timer coalesces missed firings), not once per missed period.
//
// Destroying the timer stops it at once, also from inside its own `tick`.
class PreciseRepeatingTimer final : public RepeatingTimer {
public:
    PreciseRepeatingTimer(Duration period, std::function<void()> tick);
    ~PreciseRepeatingTimer() override;

    static std::unique_ptr<RepeatingTimer> make(Duration period, std::function<void()> tick);

private:
    void fire();

    int fd_ = -1;
    // The QSocketNotifier on the timerfd, or a QTimer when no timerfd could be made. Owned;
    // see the destructor for why it is not a unique_ptr.
    QObject* source_ = nullptr;
    std::function<void()> tick_;
    bool* destroyedFlag_ = nullptr;  // points into fire() while `tick_` runs
};

}  // namespace spotlark
