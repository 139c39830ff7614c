#pragma once

#include <QString>
#include <memory>

namespace spotlark {

class Clock;
class DesktopNotifier;
class FeedSoftwareUpdater;
class MainQueue;
class PreferencesStore;
class SoftwareUpdater;
class UpdateWindowController;

// The updater as the program runs it: the build's feed address, version and signing key,
// the user's download folder, Qt windows and desktop notifications.
class DesktopUpdater final {
public:
    DesktopUpdater(PreferencesStore& store, const Clock& clock, MainQueue& queue);
    DesktopUpdater(const DesktopUpdater&) = delete;
    DesktopUpdater& operator=(const DesktopUpdater&) = delete;
    ~DesktopUpdater();

    SoftwareUpdater& updater();

    // Where verified downloads go: the user's download folder, or the cache when there is none.
    static QString downloadDirectory();

private:
    std::unique_ptr<UpdateWindowController> windows_;
    std::unique_ptr<DesktopNotifier> notifier_;
    std::unique_ptr<FeedSoftwareUpdater> updater_;
};

}  // namespace spotlark
