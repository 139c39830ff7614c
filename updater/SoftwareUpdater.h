#pragma once

namespace spotlark {

// The software-update component: it checks the release feed on its own schedule and on
// request, downloads and verifies releases, and shows every dialog an update needs. It keeps
// its own three preferences; UpdaterController mirrors them for the Settings window.
class SoftwareUpdater {
public:
    SoftwareUpdater() = default;
    SoftwareUpdater(const SoftwareUpdater&) = delete;
    SoftwareUpdater& operator=(const SoftwareUpdater&) = delete;
    virtual ~SoftwareUpdater() = default;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool enabled) = 0;
    // Seconds between scheduled checks.
    virtual double updateCheckInterval() const = 0;
    virtual void setUpdateCheckInterval(double seconds) = 0;

    // Whether a package manager installed Spotlark and brings its new versions: then nothing
    // is downloaded, and checks are off until the user turns them on.
    virtual bool isInstalledByPackageManager() const = 0;

    // A check the user asked for: it reports every outcome in its own dialogs, "up to date"
    // and failures included. Returns at once.
    virtual void checkForUpdatesOnUserRequest() = 0;
};

}  // namespace spotlark
