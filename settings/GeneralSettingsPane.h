/*
 * Builds a page whose checkbox and login controller follow each other through signals, and whose
 * report button passes a mail address to a callback. The constructor does the wiring; afterwards
 * the signals carry each change.
 */
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

#include "platform/KeyboardLayout.h"
#include "platform/MainQueue.h"
#include "platform/SystemEvents.h"
#include "settings/LaunchAtLoginController.h"
#include "shortcut/GlobalShortcuts.h"

class QCheckBox;

namespace spotlark {

class ShortcutRecorder;

// Start at login, the flash shortcut and the bug-report link.
class GeneralSettingsPane final : public QWidget {
    Q_OBJECT
public:
    using OpenUrl = std::function<void(const QUrl&)>;

    GeneralSettingsPane(LaunchAtLoginController& launchAtLogin, GlobalShortcuts& shortcuts,
                        const KeyboardLayout& layout, SystemEvents& events, MainQueue& queue,
                        OpenUrl openUrl, QWidget* parent = nullptr);

    QCheckBox* launchAtLoginSwitch() const { return launchAtLoginSwitch_; }
    ShortcutRecorder* recorder() const { return recorder_; }

private:
    // Both widgets are children of the pane, which deletes them with itself.
    QCheckBox* launchAtLoginSwitch_;
    ShortcutRecorder* recorder_;
};

}  // namespace spotlark
