#pragma once

#include <functional>
#include <memory>

#include "platform/Clock.h"

namespace spotlark {

// A delayed block that can be called off before it runs.
class WorkItem {
public:
    WorkItem() = default;
    WorkItem(const WorkItem&) = delete;
    WorkItem& operator=(const WorkItem&) = delete;
    virtual ~WorkItem() = default;

    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

// A repeating timer; destroying it stops it.
class RepeatingTimer {
public:
    RepeatingTimer() = default;
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;
    virtual ~RepeatingTimer() = default;
};

// Everything runs on the main thread; these schedule work there.
class MainQueue {
public:
    MainQueue() = default;
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;
    virtual ~MainQueue() = default;

    // Runs `block` once, `delay` seconds from now. Cannot be called off.
    virtual void after(Duration delay, std::function<void()> block) = 0;
    // Runs `block` once, `delay` seconds from now, unless the returned item is cancelled.
    virtual std::unique_ptr<WorkItem> schedule(Duration delay, std::function<void()> block) = 0;
    // Calls `tick` every `period` seconds, with no drift, until the timer is destroyed.
    virtual std::unique_ptr<RepeatingTimer> repeat(Duration period, std::function<void()> tick) = 0;
};

}  // namespace spotlark
