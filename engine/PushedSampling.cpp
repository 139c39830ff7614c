#include "engine/PushedSampling.h"

#include <QPointer>
#include <optional>

#include "engine/PolledSampling.h"
#include "engine/SamplingClient.h"
#include "engine/ScheduleAt.h"
#include "platform/MainQueue.h"
#include "platform/MotionMonitor.h"

namespace spotlark {

PushedSampling::PushedSampling(SamplingClient& client, Clock& clock, MainQueue& queue,
                               MotionMonitor& monitor)
    : client_(client), clock_(clock), queue_(queue), monitor_(monitor) {
    connect(&monitor_, &MotionMonitor::pointerMoved, this, &PushedSampling::handlePointerMoved);
    monitor_.startWatching(0.0);
    // Where the pointer starts from: the first report's travel counts from here.
    client_.look(std::nullopt);
    settle();
}

PushedSampling::~PushedSampling() {
    if (deadline_) deadline_->cancel();
    monitor_.stopWatching();
}

void PushedSampling::watchClosely() {
    settleSoon();
}

bool PushedSampling::isParkedWhileShown() const {
    return client_.isShown();
}

void PushedSampling::handlePointerMoved(QPointF position) {
    client_.look(position);
    client_.syncFollowing();
    settle();
}

// Shown, the next decision is the hide; hidden, meeting the cooldown. Neither needs the pointer
// read: had it moved, the monitor would have said so.
void PushedSampling::settle(Duration minimumDelay) {
    if (deadline_) deadline_->cancel();
    deadline_.reset();
    const bool shown = client_.isShown();
    if (!shown) {
        keepOnTop_.reset();
    } else if (!keepOnTop_) {
        QPointer<PushedSampling> self(this);
        keepOnTop_ = queue_.repeat(SamplingClient::kReorderFrontPeriod, [self] {
            if (self) self->client_.keepOnTop();
        });
    }
    const std::optional<Instant> due = shown ? client_.hideTime() : client_.cooldownEndsAt();
    if (!due) return;
    // An infinite or undefined cooldown is never met by resting.
    QPointer<PushedSampling> self(this);
    deadline_ = scheduleAt(queue_, clock_.now(), *due, minimumDelay, [self] {
        if (self) self->runDeadline();
    });
}

void PushedSampling::settleSoon() {
    if (deadline_) deadline_->cancel();
    QPointer<PushedSampling> self(this);
    deadline_ = queue_.schedule(0.0, [self] {
        if (!self) return;
        self->deadline_.reset();
        self->settle();
    });
}

// At huge times the sum behind a deadline can round below the difference the look compares;
// a deadline that decided nothing comes back no sooner than a polled sample would.
void PushedSampling::runDeadline() {
    deadline_.reset();
    client_.look(client_.lastPointer());
    client_.syncFollowing();
    settle(PolledSampling::kSamplingInterval);
}

}  // namespace spotlark
