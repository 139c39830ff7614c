#pragma once

#include <chrono>
#include <memory>

#include "announcements/SleepTimer.h"

namespace spotlark {

class AnnouncementViewModel;

// Refreshes the model at once, then again each time `interval` has passed after the previous
// refresh finished. The model owns the loop, so releasing the model drops the pending sleep
// and no further fetch happens.
class AnnouncementPollLoop final {
public:
    AnnouncementPollLoop(AnnouncementViewModel& viewModel, std::chrono::seconds interval,
                         std::unique_ptr<SleepTimer> sleepTimer);
    AnnouncementPollLoop(const AnnouncementPollLoop&) = delete;
    AnnouncementPollLoop& operator=(const AnnouncementPollLoop&) = delete;

    void start();

private:
    AnnouncementViewModel& viewModel_;
    std::chrono::seconds interval_;
    std::unique_ptr<SleepTimer> sleepTimer_;
};

}  // namespace spotlark
