#pragma once

#include "platform/Clock.h"

namespace spotlark {

// Times are seconds in doubles; a difference within a nanosecond of a limit counts as having
// reached it, so that a delay of exactly 0.15 s ends on the sample taken 0.15 s later and not
// one sample after because of rounding.
inline constexpr Duration kTimeResolution = 1e-9;

inline bool hasElapsed(Instant since, Duration duration, Instant now) {
    return now - since >= duration - kTimeResolution;
}

inline bool hasReached(Instant deadline, Instant now) { return now >= deadline - kTimeResolution; }

}  // namespace spotlark
