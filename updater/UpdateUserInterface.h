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

    UpdateUserInterface() = default;
    UpdateUserInterface(const UpdateUserInterface&) = delete;
    UpdateUserInterface& operator=(const UpdateUserInterface&) = delete;
    virtual ~UpdateUserInterface() = default;

    virtual void showChecking(std::function<void()> cancel) = 0;
    virtual void showUpToDate(const QString& currentVersion) = 0;
    // `canDownload` false: the release page is offered in place of a download, and choosing it
    // opens the page and counts as remindLater.
    virtual void showAvailable(const Release& release, const QString& currentVersion,
                               bool canDownload, std::function<void(Choice)> choose) = 0;
    virtual void showDownloading(const Release& release, qint64 received, qint64 total,
                                 std::function<void()> cancel) = 0;
    // The verified file, ready to be handed to the desktop's installer or file manager.
    virtual void showReady(const Release& release, const QString& filePath) = 0;
    virtual void showError(const UpdateError& error) = 0;
    // Takes down whatever is shown, after a cancel.
    virtual void close() = 0;
};

}  // namespace spotlark
