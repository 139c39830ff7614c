#pragma once

#include <vector>

#include "updater/SoftwareUpdater.h"

namespace spotlark::test {

// Keeps the three preferences in memory and counts every write and check.
class FakeSoftwareUpdater final : public SoftwareUpdater {
public:
    bool automaticallyChecksForUpdates() const override { return checks; }
    void setAutomaticallyChecksForUpdates(bool enabled) override {
        checks = enabled;
        checkWrites.push_back(enabled);
    }
    bool automaticallyDownloadsUpdates() const override { return downloads; }
    void setAutomaticallyDownloadsUpdates(bool enabled) override {
        downloads = enabled;
        downloadWrites.push_back(enabled);
    }
    double updateCheckInterval() const override { return interval; }
    void setUpdateCheckInterval(double seconds) override {
        interval = seconds;
        intervalWrites.push_back(seconds);
    }
    void checkForUpdatesOnUserRequest() override { ++userChecks; }
    bool isInstalledByPackageManager() const override { return packageManaged; }

    // User-requested checks are left out, being no preference: one interval write and one check
    // give 1 here.
    int writes() const {
        return int(checkWrites.size() + downloadWrites.size() + intervalWrites.size());
    }

    bool checks = true;
    bool downloads = false;
    // In seconds: 86400 is one day.
    double interval = 86400;
    std::vector<bool> checkWrites;
    std::vector<bool> downloadWrites;
    std::vector<double> intervalWrites;
    int userChecks = 0;
    bool packageManaged = false;
};

}  // namespace spotlark::test
