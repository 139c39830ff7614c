#pragma once

#include "platform/Clock.h"

namespace spotlark {

// now() reads CLOCK_BOOTTIME: it never jumps when the wall clock is set and keeps counting
// while the machine sleeps, so a rest measured across a suspend is the real rest.
class X11Clock final : public Clock {
public:
    Instant now() const override;
    QDateTime wallNow() const override;
};

}  // namespace spotlark
