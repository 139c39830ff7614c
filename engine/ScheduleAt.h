#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/MainQueue.h"

namespace spotlark {

// Runs `block` at `due`, and no sooner than `minimumDelay` after `now`. Null, and nothing runs,
// for an instant that never comes: an infinite or undefined one.
inline std::unique_ptr<WorkItem> scheduleAt(MainQueue& queue, Instant now, Instant due,
                                            Duration minimumDelay, std::function<void()> block) {
    const Duration delay = due - now;
    if (!std::isfinite(delay)) return nullptr;
    return queue.schedule(std::max(delay, minimumDelay), std::move(block));
}

}  // namespace spotlark
