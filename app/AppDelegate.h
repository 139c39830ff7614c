#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

namespace spotlark {

class AnnouncementViewModel;
class PreferencesStore;

// Hooks the welcome window and the announcements into the application's launch and
// activation.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // With the announcement model of the real feed.
    explicit AppDelegate(PreferencesStore& store, QObject* parent = nullptr);
    AppDelegate(PreferencesStore& store, std::unique_ptr<AnnouncementViewModel> model,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    AnnouncementViewModel& announcementViewModel() { return *announcementViewModel_; }

    // Runs once the event loop has started: the welcome window on a first run, the critical
    // announcement window's callback, then the feed polling.
    void applicationDidFinishLaunching();

private:
    void applicationDidBecomeActive();

    QPointer<PreferencesStore> store_;
    std::unique_ptr<AnnouncementViewModel> announcementViewModel_;
};

}  // namespace spotlark
