#pragma once

namespace spotlark {

// The desktop's record of programs started at login, for this program only.
class LoginItemService {
public:
    LoginItemService() = default;
    LoginItemService(const LoginItemService&) = delete;
    LoginItemService& operator=(const LoginItemService&) = delete;
    virtual ~LoginItemService() = default;

    // True only when the desktop will start this very program at the next login.
    virtual bool isEnabled() const = 0;
    // Both return false when the desktop's record could not be changed.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;
};

}  // namespace spotlark
