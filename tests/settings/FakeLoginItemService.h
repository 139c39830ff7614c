#pragma once

#include "platform/LoginItemService.h"

namespace spotlark::test {

// A login-item record whose answers the test sets: it can refuse, or report a status other
// than the one a successful call would leave.
class FakeLoginItemService final : public LoginItemService {
public:
    bool isEnabled() const override { return enabled; }
    bool registerItem() override {
        ++registerCalls;
        if (refuses) return false;
        enabled = enabledAfterRegister;
        return true;
    }
    bool unregisterItem() override {
        ++unregisterCalls;
        if (refuses) return false;
        enabled = false;
        return true;
    }

    bool enabled = false;
    bool refuses = false;
    bool enabledAfterRegister = true;
    int registerCalls = 0;
    int unregisterCalls = 0;
};

}  // namespace spotlark::test
