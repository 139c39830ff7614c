#pragma once

#include <QObject>

#include "platform/LoginItemService.h"

namespace spotlark {

// Whether Spotlark starts at login. The desktop keeps the registration; the flag is always
// read back from it, never remembered on its own.
class LaunchAtLoginController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
public:
    explicit LaunchAtLoginController(LoginItemService& service, QObject* parent = nullptr);

    bool isEnabled() const { return isEnabled_; }

    // Registers when off, unregisters when on, then reads the status again. A refusal is
    // dropped: the re-read status shows what the desktop really has.
    void toggle();

signals:
    // After every assignment, also when the value stays the same.
    void isEnabledChanged(bool isEnabled);

private:
    void setIsEnabled(bool isEnabled);

    LoginItemService& service_;
    bool isEnabled_ = false;
};

}  // namespace spotlark
