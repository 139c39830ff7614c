#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "updater/SoftwareUpdater.h"

namespace spotlark {

// One choice of the Update tab's interval picker; the label is shown as is.
struct CheckIntervalOption {
    const char* label;
    double seconds;
};

inline constexpr std::array<CheckIntervalOption, 4> checkIntervalOptions{{
    {"Hourly", 3600}, {"Daily", 86400}, {"Weekly", 604800}, {"Monthly", 2592000},  // 30 days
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
};

}  // namespace spotlark
