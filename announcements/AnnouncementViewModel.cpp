/*
 * Turns each fetch result into the announcement on show. refresh() starts a fetch whose completion
 * runs apply(): an error is only logged, an absent or inactive notice clears the display, and an
 * active one goes to select(), which weighs its severity and the stored dismissal. Changes to
 * visible_ go through assignVisible(), so the signal follows each one. startPolling() creates the
 * loop that repeats refresh() after each sleep.
 */
#include "announcements/AnnouncementViewModel.h"

#include <QPointer>
#include <QThread>

#include "announcements/AnnouncementActivity.h"
#include "announcements/AnnouncementsLogging.h"
#include "announcements/BoottimeSleepTimer.h"
#include "platform/PreferencesStore.h"

namespace spotlark {
namespace {

// Errors are built without the feed's text, but some come from the network stack; a line
// break or terminal escape in one must not write a second, forged line into the log.
QString oneLogLine(QString text) {
    // Replaces one character with one, so the length stays the same: a, newline, b becomes a?b.
    // Tabs are control characters and are replaced too.
    for (QChar& character : text) {
        const QChar::Category category = character.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            character = QLatin1Char('?');
        }
    }
    return text;
}

}  // namespace

AnnouncementViewModel::AnnouncementViewModel(std::unique_ptr<AnnouncementFetching> fetcher,
                                             PreferencesStore& defaults, QString currentVersion,
                                             std::unique_ptr<SleepTimer> pollSleepTimer,
                                             WallClock wallNow, QObject* parent)
    : QObject(parent),
      fetcher_(std::move(fetcher)),
      defaults_(defaults),
      currentVersion_(std::move(currentVersion)),
      pollSleepTimer_(std::move(pollSleepTimer)),
      wallNow_(wallNow ? std::move(wallNow) : WallClock(&QDateTime::currentDateTimeUtc)) {}

AnnouncementViewModel::~AnnouncementViewModel() = default;

void AnnouncementViewModel::setOnCriticalAnnouncementDetected(
    std::function<void(const Announcement&)> callback) {
    onCriticalAnnouncementDetected_ = std::move(callback);
}

void AnnouncementViewModel::refresh(std::function<void()> done) {
    Q_ASSERT(QThread::currentThread() == thread());
    QPointer<AnnouncementViewModel> self(this);
    fetcher_->fetch([self, done = std::move(done)](AnnouncementFetchResult result) {
        if (!self) return;
        self->apply(result);
        // Runs after a failed fetch as well; the poll loop starts its next sleep from here, so
        // skipping it would end polling.
        if (done) done();
    });
}

void AnnouncementViewModel::apply(const AnnouncementFetchResult& result) {
    if (const auto* error = std::get_if<AnnouncementError>(&result)) {
        qCCritical(lcAnnouncements, "Failed to fetch announcement: %s",
                   qUtf8Printable(oneLogLine(error->description)));
        return;
    }
    const auto& announcement = std::get<std::optional<Announcement>>(result);
    // Activity is judged only here, so a notice that expires while on show stays until a later
    // successful refresh or a dismissal.
    if (!announcement || !isActive(*announcement, currentVersion_, wallNow_())) {
        assignVisible(std::nullopt);
        return;
    }
    select(*announcement);
}

void AnnouncementViewModel::select(const Announcement& announcement) {
    // Critical notices bypass the stored dismissal: a dismissed one returns with the next
    // successful fetch that still finds it active.
    if (announcement.severity == Severity::critical) {
        assignVisible(announcement);
        if (onCriticalAnnouncementDetected_) onCriticalAnnouncementDetected_(announcement);
        return;
    }
    // Read only now, after the fetch: a dismissal made while it was in flight counts.
    const QJsonValue dismissedId = defaults_.value(kDismissedAnnouncementIdKey);
    if (dismissedId.isString() && dismissedId.toString() == announcement.id) {
        assignVisible(std::nullopt);
    } else {
        assignVisible(announcement);
    }
}

void AnnouncementViewModel::dismiss() {
    if (!visible_) return;
    // The id must be stored before assignVisible() clears visible_, where it is read from. One key
    // holds one id, so dismissing B after A forgets A.
    defaults_.setValue(kDismissedAnnouncementIdKey, visible_->id);
    assignVisible(std::nullopt);
}

void AnnouncementViewModel::startPolling(std::chrono::seconds interval) {
    if (pollTask_) return;
    // The injected timer can be given away for good, because the check above lets this point be
    // reached only once.
    std::unique_ptr<SleepTimer> sleepTimer = std::move(pollSleepTimer_);
    if (!sleepTimer) sleepTimer = std::make_unique<BoottimeSleepTimer>();
    pollTask_ = std::make_unique<AnnouncementPollLoop>(*this, interval, std::move(sleepTimer));
    pollTask_->start();
}

void AnnouncementViewModel::assignVisible(std::optional<Announcement> announcement) {
    // Set before the signal, so that slots calling visible() read the new value.
    visible_ = std::move(announcement);
    emit visibleChanged();
}

}  // namespace spotlark
