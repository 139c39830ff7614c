/*
 * Flips the login registration through the service, then publishes the state the service reports
 * afterwards.
 */
#include "settings/LaunchAtLoginController.h"

namespace spotlark {

// The first reading goes straight into the member, without a signal.
LaunchAtLoginController::LaunchAtLoginController(LoginItemService& service, QObject* parent)
    : QObject(parent), service_(service), isEnabled_(service.isEnabled()) {}

void LaunchAtLoginController::toggle() {
    if (isEnabled_) {
        service_.unregisterItem();
    } else {
        service_.registerItem();
    }
    setIsEnabled(service_.isEnabled());
}

void LaunchAtLoginController::setIsEnabled(bool isEnabled) {
    isEnabled_ = isEnabled;
    emit isEnabledChanged(isEnabled_);
}

}  // namespace spotlark
