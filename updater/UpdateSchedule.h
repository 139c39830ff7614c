#pragma once

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/MainQueue.h"

namespace spotlark {

class UpdatePreferences;

// When the next scheduled check runs. The due time is the wall-clock time of the last check
// plus the interval, so it holds across restarts and reboots; the wait is cut into pieces of
// at most an hour, so a suspend or a clock change is noticed within the hour.
class UpdateSchedule final {
public:
    // Starting the program never checks at once: the desktop and the network come first.
    static constexpr Duration kFirstCheckDelay = 60;
    static constexpr Duration kLongestWait = 3600;
    // A stored interval shorter than this (or not a number) is stretched to it, so that a
    // hand-edited preference cannot make every copy hammer the release server.
    static constexpr Duration kShortestInterval = 3600;
    static constexpr Duration kRetryAfterFailure = 3600;

    UpdateSchedule(UpdatePreferences& preferences, const Clock& clock, MainQueue& queue,
                   std::function<void()> check);
    UpdateSchedule(const UpdateSchedule&) = delete;
    UpdateSchedule& operator=(const UpdateSchedule&) = delete;
    ~UpdateSchedule();

    // Plans the next check from the preferences; does nothing while automatic checks are off.
    // Call again whenever one of them changed.
    void plan();
    // A check reached the feed: it counts from now.
    void checkSucceeded();
    // A check did not reach the feed: the next try comes a little later, not a whole interval.
    void checkFailed();

    // The wall-clock time the next check is due; empty while none is planned.
    std::optional<QDateTime> dueAt() const { return dueAt_; }

private:
    void wake();

    UpdatePreferences& preferences_;
    const Clock& clock_;
    MainQueue& queue_;
    std::function<void()> check_;
    QDateTime notBefore_;
    std::optional<QDateTime> dueAt_;
    std::unique_ptr<WorkItem> pending_;
};

}  // namespace spotlark
