/*
 * Keeps at most one work item on the main queue and turns it into calls of check_. plan() works
 * out the due time and schedules wake(), which runs the check when it is due and otherwise plans
 * again. After a check nothing is pending until checkSucceeded(), checkFailed() or plan() is
 * called, so each outcome must be reported.
 */
#include "updater/UpdateSchedule.h"

#include <algorithm>
#include <cmath>

#include "updater/UpdatePreferences.h"

namespace spotlark {
namespace {

qint64 milliseconds(Duration seconds) {
    return qint64(std::llround(seconds * 1000));
}

}  // namespace

UpdateSchedule::UpdateSchedule(UpdatePreferences& preferences, const Clock& clock, MainQueue& queue,
                               std::function<void()> check)
    : preferences_(preferences),
      clock_(clock),
      queue_(queue),
      check_(std::move(check)),
      notBefore_(clock.wallNow().addMSecs(milliseconds(kFirstCheckDelay))) {}

UpdateSchedule::~UpdateSchedule() {
    // The queued callback captures this, so it must not outlive the schedule.
    if (pending_) pending_->cancel();
}

void UpdateSchedule::plan() {
    if (pending_) pending_->cancel();
    pending_.reset();
    dueAt_.reset();
    if (!preferences_.automaticallyChecksForUpdates()) return;

    const QDateTime now = clock_.wallNow();
    double interval = preferences_.updateCheckInterval();
    // Comparisons with NaN are false, so the negated form catches NaN too.
    if (!(interval >= kShortestInterval)) interval = kShortestInterval;
    std::optional<QDateTime> last = preferences_.lastCheckedAt();
    if (last && *last > now) {
        // The clock was set back since (or the file was edited): waiting for the stored time to
        // come round again could take years, so the check counts from now.
        preferences_.setLastCheckedAt(now);
        last = now;
    }
    // The cap keeps the conversion to milliseconds within qint64.
    QDateTime due = last ? last->addMSecs(milliseconds(std::min(interval, 1e12))) : now;
    if (notBefore_.isValid() && due < notBefore_) due = notBefore_;
    dueAt_ = due;
    // Due in five hours, this waits 3600 seconds and wake() plans again with four left; an overdue
    // check waits 0.
    const Duration wait = std::clamp(double(now.msecsTo(due)) / 1000.0, 0.0, kLongestWait);
    pending_ = queue_.schedule(wait, [this] { wake(); });
}

void UpdateSchedule::wake() {
    pending_.reset();
    if (dueAt_ && clock_.wallNow() >= *dueAt_) {
        // Cleared before the call, so a plan() made from within check_ keeps its new due time.
        dueAt_.reset();
        check_();
        return;
    }
    plan();
}

void UpdateSchedule::checkSucceeded() {
    preferences_.setLastCheckedAt(clock_.wallNow());
    notBefore_ = QDateTime();
    plan();
}

void UpdateSchedule::checkFailed() {
    notBefore_ = clock_.wallNow().addMSecs(milliseconds(kRetryAfterFailure));
    plan();
}

}  // namespace spotlark
