#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace spotlark {

class PreferencesStore;

// The updater's own keys in the user's store. Reads fall back to the defaults when a key is
// absent or holds a value of the wrong type; every write goes straight to the store.
class UpdatePreferences final {
public:
    static constexpr double kDefaultCheckInterval = 86400;

    // `checksByDefault`: whether scheduled checks are on while the user has not chosen.
    explicit UpdatePreferences(PreferencesStore& store, bool checksByDefault = true);

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool enabled);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool enabled);
    double updateCheckInterval() const;
    void setUpdateCheckInterval(double seconds);

    // Wall-clock time of the last check that reached the feed, kept across restarts.
    std::optional<QDateTime> lastCheckedAt() const;
    void setLastCheckedAt(const QDateTime& when);

    // The version the user chose to skip; scheduled checks stay silent about it.
    QString skippedVersion() const;
    void setSkippedVersion(const QString& version);

    // The version a scheduled check last told the user about, so that it is told once.
    QString notifiedVersion() const;
    void setNotifiedVersion(const QString& version);

private:
    PreferencesStore& store_;
    bool checksByDefault_;
};

}  // namespace spotlark
