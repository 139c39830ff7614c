#pragma once

#include <QString>
#include <functional>

#include "updater/Release.h"
#include "updater/UpdateError.h"

namespace spotlark {

// The updater's windows, as the updater drives them. One window at a time: each show
// replaces what was shown before. Callbacks run on the main thread, at most once each.
class UpdateUserInterface {
public:
    enum class Choice { download, skip, remindLater };
    // What the new-version window offers: the verified download, or only the release page,
    // because no file suits this computer or because this build has no key to verify the
    // release with, so that nothing the feed says is verified.
    enum class Offer { download, releasePage, unverifiedReleasePage };

    UpdateUserInterface() = default;
    UpdateUserInterface(const UpdateUserInterface&) = delete;
    UpdateUserInterface& operator=(const UpdateUserInterface&) = delete;
    virtual ~UpdateUserInterface() = default;

    virtual void showChecking(std::function<void()> cancel) = 0;
    virtual void showUpToDate(const QString& currentVersion) = 0;
    // Without a download the release page is offered in its place, and choosing it opens the
    // page and counts as remindLater.
    virtual void showAvailable(const Release& release, const QString& currentVersion, Offer offer,
                               std::function<void(Choice)> choose) = 0;
    virtual void showDownloading(const Release& release, qint64 received, qint64 total,
                                 std::function<void()> cancel) = 0;
    // The verified file, ready to be handed to the desktop's installer or file manager once it
    // has been checked against `artifact` again.
    virtual void showReady(const Release& release, const ReleaseArtifact& artifact,
                           const QString& filePath) = 0;
    virtual void showError(const UpdateError& error) = 0;
    // Takes down whatever is shown, after a cancel.
    virtual void close() = 0;
};

}  // namespace spotlark
