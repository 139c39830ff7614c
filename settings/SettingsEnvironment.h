#pragma once

#include <QDesktopServices>
#include <QUrl>
#include <functional>

#include "platform/KeyboardLayout.h"
#include "settings/LaunchAtLoginController.h"
#include "settings/UpdaterController.h"
#include "shortcut/GlobalShortcuts.h"

namespace spotlark {

// What the Settings window works on: the long-lived objects the application owns, which
// outlive every window built on them.
struct SettingsEnvironment {
    LaunchAtLoginController& launchAtLogin;
    UpdaterController& updater;
    GlobalShortcuts& shortcuts;
    const KeyboardLayout& keyboardLayout;
    // Hands mail and web addresses to the user's programs.
    std::function<void(const QUrl&)> openUrl = [](const QUrl& url) {
        QDesktopServices::openUrl(url);
    };
};

}  // namespace spotlark
