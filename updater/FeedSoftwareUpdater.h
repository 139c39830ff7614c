#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "updater/ReleaseDownload.h"
#include "updater/ReleaseFeedFetcher.h"
#include "updater/SoftwareUpdater.h"
#include "updater/UpdateNetwork.h"
#include "updater/UpdatePreferences.h"
#include "updater/UpdateSchedule.h"
#include "updater/UpdateUserInterface.h"

namespace spotlark {

class PreferencesStore;
class UpdateNotifier;

struct FeedSoftwareUpdaterOptions {
    QUrl feedUrl;
    // The running version, compared with the feed's as announcement versions are compared.
    QString currentVersion;
    // The raw Ed25519 key the feed and the files are signed with. Without one the feed is
    // shown unverified, nothing is downloaded, and the release page is offered instead.
    std::optional<QByteArray> publicKey;
    // Picks the artifact; QSysInfo::buildCpuArchitecture() of the running build.
    QString architecture;
    // Where verified files are kept (the user's download folder).
    QString downloadDirectory;
    UpdateNetworkOptions network;
    // The package manager owns the installed files: releases are told of, never downloaded,
    // and scheduled checks start off.
    bool installedByPackageManager = false;
};

// The updater: scheduled and user-initiated checks of the release feed, verified downloads,
// the dialogs of a user's check and the notification of a scheduled one. Main thread only.
class FeedSoftwareUpdater final : public QObject, public SoftwareUpdater {
    Q_OBJECT
public:
    FeedSoftwareUpdater(PreferencesStore& store, const Clock& clock, MainQueue& queue,
                        UpdateUserInterface& userInterface, UpdateNotifier& notifier,
                        FeedSoftwareUpdaterOptions options, QObject* parent = nullptr);
    ~FeedSoftwareUpdater() override;

    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;
    bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool enabled) override;
    double updateCheckInterval() const override;
    void setUpdateCheckInterval(double seconds) override;
    void checkForUpdatesOnUserRequest() override;
    bool isInstalledByPackageManager() const override { return options_.installedByPackageManager; }

    // When the next scheduled check is due (wall clock); empty while none is planned.
    std::optional<QDateTime> nextScheduledCheckAt() const { return schedule_.dueAt(); }
    bool canDownload(const Release& release) const;
    UpdateUserInterface::Offer offerFor(const Release& release) const;

private:
    enum class Activity { idle, checking, downloading };

    void startCheck(bool userInitiated);
    void checked(ReleaseFeedResult result);
    void announce(const Release& release);
    void offer(const Release& release);
    void choose(const Release& release, UpdateUserInterface::Choice choice);
    void startDownload(const Release& release, bool userInitiated);
    void showDownloadProgress();
    void downloaded(const Release& release, DownloadResult result);
    void cancel();
    const ReleaseArtifact* artifactFor(const Release& release) const;

    UpdatePreferences preferences_;
    UpdateUserInterface& userInterface_;
    UpdateNotifier& notifier_;
    FeedSoftwareUpdaterOptions options_;
    UpdateNetwork network_;
    ReleaseFeedFetcher fetcher_;
    UpdateSchedule schedule_;
    QPointer<ReleaseDownload> download_;
    Activity activity_ = Activity::idle;
    // The current check or download shows its windows (a user asked, or clicked through).
    bool userWatching_ = false;
    // The schedule waits for the current check's outcome.
    bool scheduledCheck_ = false;
    bool notConfiguredLogged_ = false;
    std::optional<Release> downloading_;
    qint64 received_ = 0;
};

}  // namespace spotlark
