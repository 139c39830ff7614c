/*
 * Delivers periodic pointer samples and reported device motion through the queue it was given.
 */
#include "FakeMotionMonitor.h"

#include <QPointer>

namespace spotlark::testing {

FakeMotionMonitor::FakeMotionMonitor(MainQueue& queue, PointerSource& pointer)
    : queue_(queue), pointer_(pointer) {}

void FakeMotionMonitor::startWatching(Duration samplePeriod) {
    ++watchStarts;
    sampler_ = queue_.repeat(samplePeriod, [this] {
        ++samplesTaken;
        emit pointerSampled(pointer_.position());
    });
}

// As the display does, only while watching.
void FakeMotionMonitor::reportRawMotion() {
    if (!isWatching()) return;
    // The monitor may be destroyed before the queued work runs; the guarded pointer is null by
    // then and nothing is emitted.
    QPointer<FakeMotionMonitor> self(this);
    queue_.after(0.0, [self] {
        if (self) emit self->rawMotion();
    });
}

}  // namespace spotlark::testing
