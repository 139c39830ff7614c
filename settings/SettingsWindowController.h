#pragma once

#include <QPointer>

#include "settings/SettingsEnvironment.h"
#include "settings/SettingsView.h"

namespace spotlark {

// Opens the one Settings window. It is built afresh, on its first tab, whenever none is open,
// and is deleted when closed; the controllers it shows outlive it.
class SettingsWindowController final {
public:
    SettingsWindowController() = delete;

    // Opens the window, or brings the open one forward, and activates it.
    static SettingsView* show(const SettingsEnvironment& environment);
    // The open window, if any.
    static SettingsView* current() { return current_; }
    // Deletes the open window at once; for the owner of the controllers before they go.
    static void close() { delete current_.data(); }

private:
    static inline QPointer<SettingsView> current_;
};

}  // namespace spotlark
