#include "settings/SettingsWindowController.h"

namespace spotlark {

SettingsView* SettingsWindowController::show(const SettingsEnvironment& environment) {
    if (!current_) {
        current_ = new SettingsView(environment);
        current_->setAttribute(Qt::WA_DeleteOnClose);
    }
    current_->show();
    current_->setWindowState(current_->windowState() & ~Qt::WindowMinimized);
    // Spotlark normally has no active window; the user asked for this one, so it comes first.
    current_->raise();
    current_->activateWindow();
    return current_;
}

}  // namespace spotlark
