#pragma once

#include <QDateTime>
#include <limits>

namespace spotlark {

// Seconds on a clock that never jumps and keeps counting through suspend.
using Instant = double;
using Duration = double;

inline constexpr Instant kDistantPast = -std::numeric_limits<double>::infinity();
inline constexpr Instant kDistantFuture = std::numeric_limits<double>::infinity();

class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    // Elapsed-time source for every comparison the engine makes.
    virtual Instant now() const = 0;
    // Calendar time, for what people read and for announcement expiry.
    virtual QDateTime wallNow() const = 0;
};

}  // namespace spotlark
