#pragma once

namespace spotlark {

// When the engine looks at the pointer. The rules say what a look decides; a schedule says
// when the looks come, from what the platform offers, and never changes a decision by
// taking fewer of them. Made when the engine is enabled, dropped when it is disabled; it
// stops whatever it started when it goes. Main thread only.
class SamplingSchedule {
public:
    SamplingSchedule() = default;
    SamplingSchedule(const SamplingSchedule&) = delete;
    SamplingSchedule& operator=(const SamplingSchedule&) = delete;
    virtual ~SamplingSchedule() = default;

    // The overlay was just revealed or began to shrink away: the pointer is watched closely
    // until it rests again.
    virtual void watchClosely() = 0;
    // The cooldown changed: a deadline that stands in for a look moves with it.
    virtual void cooldownChanged() = 0;

    // For the panel and tests. Whether the schedule has a sampling timer, running or parked.
    virtual bool hasTimer() const = 0;
    // Parked: nothing looks until the pointer moves or a deadline passes.
    virtual bool isParked() const = 0;
    // Parked on the shown overlay, waiting for its hide time or the pointer's next move.
    virtual bool isParkedWhileShown() const = 0;
};

}  // namespace spotlark
