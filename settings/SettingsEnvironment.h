#pragma once

#include <QDesktopServices>
#include <QUrl>
#include <functional>

#include "platform/KeyboardLayout.h"
#include "platform/MainQueue.h"
#include "platform/SystemEvents.h"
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
    // The session's lock and screen saver, and the timers of the shortcut recorder.
    SystemEvents& systemEvents;
    MainQueue& queue;
    // Hands mail and web addresses to the user's programs.
    std::function<void(const QUrl&)> openUrl = [](const QUrl& url) {
        QDesktopServices::openUrl(url);
    };
};

}  // namespace spotlark
