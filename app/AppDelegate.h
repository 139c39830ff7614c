#pragma once

#include <QObject>
#include <memory>

namespace spotlark {

class AnnouncementViewModel;
class PreferencesStore;

// Hooks the announcements into the application's launch and activation.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(PreferencesStore& store, QObject* parent = nullptr);
    ~AppDelegate() override;

    AnnouncementViewModel& announcementViewModel() { return *announcementViewModel_; }

    // Runs once the event loop has started.
    void applicationDidFinishLaunching();

private:
    void applicationDidBecomeActive();

    std::unique_ptr<AnnouncementViewModel> announcementViewModel_;
};

}  // namespace spotlark
