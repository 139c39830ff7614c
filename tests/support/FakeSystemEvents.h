/*
 * Reports the screen as locked or not, as the test sets it.
 */
#pragma once

#include "platform/SystemEvents.h"

namespace spotlark::testing {

class FakeSystemEvents final : public SystemEvents {
public:
    bool isScreenLocked() const override { return locked; }
    bool locked = false;
};

}  // namespace spotlark::testing
