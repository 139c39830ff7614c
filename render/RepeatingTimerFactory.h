#pragma once

#include <functional>
#include <memory>

#include "platform/MainQueue.h"

namespace spotlark {

// Makes a main-thread timer that calls `tick` every `period` seconds until it is destroyed:
// the shape of MainQueue::repeat, so that the engine can hand its own queue (a fake on a
// virtual clock in tests) to the halo view. An empty factory means the real timer,
// TimerFdRepeatingTimer.
using RepeatingTimerFactory =
    std::function<std::unique_ptr<RepeatingTimer>(Duration period, std::function<void()> tick)>;

}  // namespace spotlark
