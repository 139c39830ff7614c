#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "updater/SoftwareUpdater.h"

namespace spotlark {

// One choice of the Update tab's interval picker; the label is the English source of the
// text shown, translated under the Update tab's context.
struct CheckIntervalOption {
    const char* label;
    double seconds;
};

inline constexpr std::array<CheckIntervalOption, 4> checkIntervalOptions{{
    {QT_TRANSLATE_NOOP("spotlark::UpdateSettingsPane", "Hourly"), 3600},
    {QT_TRANSLATE_NOOP("spotlark::UpdateSettingsPane", "Daily"), 86400},
    {QT_TRANSLATE_NOOP("spotlark::UpdateSettingsPane", "Weekly"), 604800},
    {QT_TRANSLATE_NOOP("spotlark::UpdateSettingsPane", "Monthly"), 2592000},  // 30 days
}};

// The updater's three preferences as observable properties, read once at construction and
// written through on every set. Changes the updater makes on its own are not read back.
class UpdaterController final : public QObject {
    Q_OBJECT
public:
    explicit UpdaterController(SoftwareUpdater& updater, QObject* parent = nullptr);

    bool automaticallyChecksForUpdates() const { return automaticallyChecksForUpdates_; }
    bool automaticallyDownloadsUpdates() const { return automaticallyDownloadsUpdates_; }
    double updateCheckInterval() const { return updateCheckInterval_; }
    // The package manager brings new versions; read once, it does not change while running.
    bool isInstalledByPackageManager() const { return isInstalledByPackageManager_; }

    // Each one notifies, then writes the value to the updater, also when it is unchanged.
    void setAutomaticallyChecksForUpdates(bool enabled);
    void setAutomaticallyDownloadsUpdates(bool enabled);
    void setUpdateCheckInterval(double seconds);

    // The user asked: the updater shows every outcome itself.
    void checkForUpdates();

signals:
    void automaticallyChecksForUpdatesChanged(bool enabled);
    void automaticallyDownloadsUpdatesChanged(bool enabled);
    void updateCheckIntervalChanged(double seconds);

private:
    SoftwareUpdater& updater_;
    bool automaticallyChecksForUpdates_;
    bool automaticallyDownloadsUpdates_;
    double updateCheckInterval_;
    bool isInstalledByPackageManager_;
};

}  // namespace spotlark
