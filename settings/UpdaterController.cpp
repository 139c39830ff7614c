/*
 * Getters answer from local copies of the updater's settings, while each setter changes its copy,
 * notifies, and writes to the updater last.
 */
#include "settings/UpdaterController.h"

namespace spotlark {

// The updater is held by reference, so it must outlive this object.
UpdaterController::UpdaterController(SoftwareUpdater& updater, QObject* parent)
    : QObject(parent),
      updater_(updater),
      automaticallyChecksForUpdates_(updater.automaticallyChecksForUpdates()),
      automaticallyDownloadsUpdates_(updater.automaticallyDownloadsUpdates()),
      updateCheckInterval_(updater.updateCheckInterval()),
      isInstalledByPackageManager_(updater.isInstalledByPackageManager()) {}

void UpdaterController::setAutomaticallyChecksForUpdates(bool enabled) {
    automaticallyChecksForUpdates_ = enabled;
    emit automaticallyChecksForUpdatesChanged(enabled);
    // Passes the member, not the argument: if a directly connected slot answers true by setting
    // false, the updater gets false twice rather than ending on true while the copy says false.
    updater_.setAutomaticallyChecksForUpdates(automaticallyChecksForUpdates_);
}

void UpdaterController::setAutomaticallyDownloadsUpdates(bool enabled) {
    automaticallyDownloadsUpdates_ = enabled;
    emit automaticallyDownloadsUpdatesChanged(enabled);
    updater_.setAutomaticallyDownloadsUpdates(automaticallyDownloadsUpdates_);
}

void UpdaterController::setUpdateCheckInterval(double seconds) {
    updateCheckInterval_ = seconds;
    // Directly connected slots already read the new interval from the getter here, while the
    // updater has not been given it yet.
    emit updateCheckIntervalChanged(seconds);
    updater_.setUpdateCheckInterval(updateCheckInterval_);
}

void UpdaterController::checkForUpdates() {
    updater_.checkForUpdatesOnUserRequest();
}

}  // namespace spotlark
