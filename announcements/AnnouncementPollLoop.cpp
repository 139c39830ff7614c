#include "announcements/AnnouncementPollLoop.h"

#include "announcements/AnnouncementViewModel.h"

namespace spotlark {

AnnouncementPollLoop::AnnouncementPollLoop(AnnouncementViewModel& viewModel,
                                           std::chrono::seconds interval,
                                           std::unique_ptr<SleepTimer> sleepTimer)
    : viewModel_(viewModel), interval_(interval), sleepTimer_(std::move(sleepTimer)) {}

// `this` is safe in both callbacks: the model calls back only while it exists, and it owns
// this loop, which in turn owns the sleep timer.
void AnnouncementPollLoop::start() {
    viewModel_.refresh([this] { sleepTimer_->sleep(interval_, [this] { start(); }); });
}

}  // namespace spotlark
