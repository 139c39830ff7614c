/*
 * Runs one activity at a time, a check or a download, and brings its outcome to the user.
 * startCheck leads through the fetcher to checked, which offers a newer release, announces it or
 * downloads it silently; startDownload leads to downloaded. userWatching_ decides between windows
 * and notifications and can turn true midway, when a user asks during a scheduled check.
 * scheduledCheck_ remembers that the schedule awaits an outcome, which checked or cancel reports.
 * activity_ goes back to idle before an outcome is shown, so that the user's answer can start the
 * next activity.
 */
#include "updater/FeedSoftwareUpdater.h"

#include "announcements/VersionComparison.h"
#include "platform/UnconfiguredAddress.h"
#include "updater/UpdateNotifier.h"
#include "updater/UpdaterLogging.h"

namespace spotlark {

using Choice = UpdateUserInterface::Choice;

// Members are built in the header's order: preferences_ reads the options before they are moved
// from, and network_, fetcher_ and schedule_ then use options_, not the parameter.
FeedSoftwareUpdater::FeedSoftwareUpdater(PreferencesStore& store, const Clock& clock,
                                         MainQueue& queue, UpdateUserInterface& userInterface,
                                         UpdateNotifier& notifier,
                                         FeedSoftwareUpdaterOptions options, QObject* parent)
    : QObject(parent),
      preferences_(store, !options.installedByPackageManager),
      userInterface_(userInterface),
      notifier_(notifier),
      options_(std::move(options)),
      network_(options_.network),
      fetcher_(network_, options_.feedUrl, options_.publicKey),
      schedule_(preferences_, clock, queue, [this] {
          // An unconfigured build has no update server to ask; only a user's check says so.
          if (isUnconfiguredAddress(options_.feedUrl)) {
              if (!std::exchange(notConfiguredLogged_, true)) {
                  qCInfo(lcUpdater,
                         "Updates are not configured (the release feed address is on "
                         "the reserved .example domain); no scheduled check is made");
              }
              return;
          }
          // Set before startCheck, which returns early when a check already runs: that check's
          // outcome then answers for the schedule too.
          scheduledCheck_ = true;
          startCheck(false);
      }) {
    schedule_.plan();
}

FeedSoftwareUpdater::~FeedSoftwareUpdater() {
    // As a child object it would otherwise be deleted by ~QObject, after network_, which made its
    // reply, is gone.
    delete download_.data();
}

bool FeedSoftwareUpdater::automaticallyChecksForUpdates() const {
    return preferences_.automaticallyChecksForUpdates();
}

void FeedSoftwareUpdater::setAutomaticallyChecksForUpdates(bool enabled) {
    preferences_.setAutomaticallyChecksForUpdates(enabled);
    // While a scheduled check is out, planning is left to its outcome, which checked or cancel
    // passes to the schedule.
    if (!scheduledCheck_) schedule_.plan();
}

bool FeedSoftwareUpdater::automaticallyDownloadsUpdates() const {
    return preferences_.automaticallyDownloadsUpdates();
}

void FeedSoftwareUpdater::setAutomaticallyDownloadsUpdates(bool enabled) {
    preferences_.setAutomaticallyDownloadsUpdates(enabled);
}

double FeedSoftwareUpdater::updateCheckInterval() const {
    return preferences_.updateCheckInterval();
}

void FeedSoftwareUpdater::setUpdateCheckInterval(double seconds) {
    preferences_.setUpdateCheckInterval(seconds);
    if (!scheduledCheck_) schedule_.plan();
}

void FeedSoftwareUpdater::checkForUpdatesOnUserRequest() {
    startCheck(true);
}

bool FeedSoftwareUpdater::canDownload(const Release& release) const {
    return !options_.installedByPackageManager && options_.publicKey && artifactFor(release);
}

UpdateUserInterface::Offer FeedSoftwareUpdater::offerFor(const Release& release) const {
    if (!options_.publicKey) return UpdateUserInterface::Offer::unverifiedReleasePage;
    return canDownload(release) ? UpdateUserInterface::Offer::download
                                : UpdateUserInterface::Offer::releasePage;
}

// The result points into release, so it is good only as long as that release lives. The first
// match in feed order wins.
const ReleaseArtifact* FeedSoftwareUpdater::artifactFor(const Release& release) const {
    for (const ReleaseArtifact& artifact : release.artifacts) {
        // A file of a type not made for installing is never handed to the desktop, whatever
        // handler its name would pick.
        if (artifact.architecture == options_.architecture &&
            ReleaseDownload::fileNameFor(artifact.url)) {
            return &artifact;
        }
    }
    return nullptr;
}

void FeedSoftwareUpdater::startCheck(bool userInitiated) {
    if (activity_ != Activity::idle) {
        // A check or download already runs; a user asking now gets to watch it.
        if (!userInitiated) return;
        // From here the running activity counts as the user's: its result goes to a window, and a
        // check then offers even a skipped version.
        userWatching_ = true;
        if (activity_ == Activity::checking) {
            userInterface_.showChecking([this] { cancel(); });
        } else {
            showDownloadProgress();
        }
        return;
    }
    activity_ = Activity::checking;
    userWatching_ = userInitiated;
    if (userInitiated) userInterface_.showChecking([this] { cancel(); });
    fetcher_.fetch([this](ReleaseFeedResult result) { checked(std::move(result)); });
}

void FeedSoftwareUpdater::checked(ReleaseFeedResult result) {
    activity_ = Activity::idle;
    const bool scheduled = std::exchange(scheduledCheck_, false);
    if (const auto* error = std::get_if<UpdateError>(&result)) {
        qCWarning(lcUpdater, "Update check failed: %s", qUtf8Printable(error->description));
        // A failed check that only the user asked for leaves the schedule as it was, while any
        // successful one is reported to it.
        if (scheduled) schedule_.checkFailed();
        if (userWatching_) userInterface_.showError(*error);
        return;
    }
    schedule_.checkSucceeded();
    const Release& release = std::get<Release>(result);
    const bool newer = compareVersions(release.version, options_.currentVersion) > 0;
    if (userWatching_) {
        if (newer) {
            offer(release);
        } else {
            userInterface_.showUpToDate(options_.currentVersion);
        }
        return;
    }
    if (!newer) return;
    // A scheduled check stays silent about a skipped version and tells of each version once.
    if (compareVersions(release.version, preferences_.skippedVersion()) == 0 &&
        !preferences_.skippedVersion().isEmpty()) {
        return;
    }
    if (release.version == preferences_.notifiedVersion()) return;
    // The version is not yet recorded as notified here, so a download cancelled midway leaves it
    // to be told of by a later check.
    if (preferences_.automaticallyDownloadsUpdates() && canDownload(release)) {
        startDownload(release, false);
    } else {
        announce(release);
    }
}

void FeedSoftwareUpdater::announce(const Release& release) {
    preferences_.setNotifiedVersion(release.version);
    // The release is copied, since the notification may be answered long after the result in
    // checked is gone.
    const auto show = [this, release] { offer(release); };
    notifier_.notify(tr("Spotlark %1 is available").arg(release.version),
                     tr("You have version %1.").arg(options_.currentVersion), tr("Show Update"),
                     show, show);
}

void FeedSoftwareUpdater::offer(const Release& release) {
    userInterface_.showAvailable(release, options_.currentVersion, offerFor(release),
                                 [this, release](Choice choice) { choose(release, choice); });
}

void FeedSoftwareUpdater::choose(const Release& release, Choice choice) {
    switch (choice) {
        case Choice::download:
            // Tested again because the dialog may be answered after another check has begun; the
            // choice then does nothing.
            if (canDownload(release) && activity_ == Activity::idle) startDownload(release, true);
            break;
        case Choice::skip:
            // Only silent checks look at this; a user's own check still offers the version.
            preferences_.setSkippedVersion(release.version);
            break;
        case Choice::remindLater:
            // The next scheduled check tells of this version again.
            preferences_.setNotifiedVersion(QString());
            break;
    }
}

// Call only when canDownload holds and activity_ is idle: the artifact and the key are
// dereferenced unchecked. downloading_ and received_ are set before the first progress window,
// which reads both.
void FeedSoftwareUpdater::startDownload(const Release& release, bool userInitiated) {
    activity_ = Activity::downloading;
    userWatching_ = userInitiated;
    downloading_ = release;
    received_ = 0;
    if (userWatching_) showDownloadProgress();
    // ReleaseDownload starts from the event loop, so download_ is set before either callback can
    // run.
    download_ = new ReleaseDownload(
        network_, *artifactFor(release), *options_.publicKey, options_.downloadDirectory,
        [this](qint64 received, qint64) {
            // Counted even when no one watches, so a user who asks midway sees the true amount.
            received_ = received;
            if (userWatching_) showDownloadProgress();
        },
        [this, release](DownloadResult result) { downloaded(release, std::move(result)); }, this);
}

void FeedSoftwareUpdater::showDownloadProgress() {
    userInterface_.showDownloading(*downloading_, received_, artifactFor(*downloading_)->size,
                                   [this] { cancel(); });
}

void FeedSoftwareUpdater::downloaded(const Release& release, DownloadResult result) {
    activity_ = Activity::idle;
    // This runs inside the download's own completion, so the object must not be deleted on the
    // spot.
    download_->deleteLater();
    download_ = nullptr;
    downloading_.reset();
    if (const auto* error = std::get_if<UpdateError>(&result)) {
        qCWarning(lcUpdater, "Update download failed: %s", qUtf8Printable(error->description));
        if (userWatching_) {
            userInterface_.showError(*error);
            return;
        }
        // A failed version counts as told of: later scheduled checks neither retry nor repeat it,
        // though a user's own check still offers it.
        preferences_.setNotifiedVersion(release.version);
        const UpdateError failure = *error;
        const auto show = [this, failure] { userInterface_.showError(failure); };
        notifier_.notify(tr("Spotlark %1 could not be downloaded").arg(release.version),
                         failure.description, tr("Show Details"), show, show);
        return;
    }
    const QString path = std::get<QString>(result);
    const ReleaseArtifact artifact = *artifactFor(release);
    if (userWatching_) {
        userInterface_.showReady(release, artifact, path);
        return;
    }
    preferences_.setNotifiedVersion(release.version);
    const auto show = [this, release, artifact, path] {
        userInterface_.showReady(release, artifact, path);
    };
    notifier_.notify(tr("Spotlark %1 is ready to install").arg(release.version),
                     tr("The update has been downloaded and verified."), tr("Install…"), show,
                     show);
}

void FeedSoftwareUpdater::cancel() {
    if (activity_ == Activity::checking) fetcher_.cancel();
    // The destructor stops the transfer without calling downloaded, so the state is put back here.
    delete download_.data();
    downloading_.reset();
    activity_ = Activity::idle;
    userWatching_ = false;
    // The schedule still waits for an outcome, so the cancelled check is reported as failed.
    if (std::exchange(scheduledCheck_, false)) schedule_.checkFailed();
    userInterface_.close();
}

}  // namespace spotlark
