#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "announcements/Announcement.h"
#include "announcements/AnnouncementFetching.h"
#include "announcements/AnnouncementPollLoop.h"
#include "announcements/SleepTimer.h"

namespace spotlark {

class PreferencesStore;

// Decides which announcement the banners show, remembers the one the user dismissed and
// hands critical ones to a callback. Main thread only.
class AnnouncementViewModel final : public QObject {
    Q_OBJECT
public:
    static inline const QString kDismissedAnnouncementIdKey =
        QStringLiteral("spotlark.dismissedAnnouncementID");
    using WallClock = std::function<QDateTime()>;

    // `pollSleepTimer` and `wallNow` exist for tests; by default the loop sleeps on
    // CLOCK_BOOTTIME and expiry is judged by the system's wall clock.
    AnnouncementViewModel(std::unique_ptr<AnnouncementFetching> fetcher, PreferencesStore& defaults,
                          QString currentVersion,
                          std::unique_ptr<SleepTimer> pollSleepTimer = nullptr,
                          WallClock wallNow = nullptr, QObject* parent = nullptr);
    ~AnnouncementViewModel() override;

    const std::optional<Announcement>& visible() const { return visible_; }
    const QString& currentVersion() const { return currentVersion_; }

    // Called after an active critical announcement has been made visible, on every cycle that
    // yields one. Replaces (and releases) the previous callback.
    void setOnCriticalAnnouncementDetected(std::function<void(const Announcement&)> callback);

    // One fetch-and-select cycle; `done` runs when it has been applied. Never fails: a failed
    // fetch is logged and leaves `visible` as it was.
    void refresh(std::function<void()> done = nullptr);
    // Hides the visible announcement and remembers its id, so that it stays hidden.
    void dismiss();
    // Refreshes now and then every `interval`; later calls, with any interval, do nothing.
    void startPolling(std::chrono::seconds interval);

signals:
    // Emitted on every assignment of `visible`, also when the value did not change.
    void visibleChanged();

private:
    void apply(const AnnouncementFetchResult& result);
    void select(const Announcement& announcement);
    void assignVisible(std::optional<Announcement> announcement);

    std::optional<Announcement> visible_;
    std::function<void(const Announcement&)> onCriticalAnnouncementDetected_;
    std::unique_ptr<AnnouncementFetching> fetcher_;
    PreferencesStore& defaults_;
    QString currentVersion_;
    std::unique_ptr<SleepTimer> pollSleepTimer_;
    WallClock wallNow_;
    // Declared last so that the loop goes before the fetcher it drives.
    std::unique_ptr<AnnouncementPollLoop> pollTask_;
};

}  // namespace spotlark
