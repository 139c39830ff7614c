/*
 * Turns reported pointer motion into monitor signals while watching: periodic samples plus raw
 * motion without a position, or, with everyMove, each move with its position and no sampler.
 */
#include "FakeMotionMonitor.h"

#include <QPointer>

namespace spotlark::testing {

FakeMotionMonitor::FakeMotionMonitor(MainQueue& queue, PointerSource& pointer)
    : queue_(queue), pointer_(pointer) {}

void FakeMotionMonitor::startWatching(Duration samplePeriod) {
    ++watchStarts;
    watching_ = true;
    if (everyMove) return;
    sampler_ = queue_.repeat(samplePeriod, [this] {
        ++samplesTaken;
        emit pointerSampled(pointer_.position());
    });
}

void FakeMotionMonitor::stopWatching() {
    watching_ = false;
    sampler_.reset();
}

// As the display does, only while watching.
void FakeMotionMonitor::reportRawMotion() {
    if (!isWatching() || everyMove) return;
    // Delivery waits for the queue, and the monitor may be destroyed by then; the guard drops the
    // signal. Watching is checked when reporting, not again on delivery.
    QPointer<FakeMotionMonitor> self(this);
    queue_.after(0.0, [self] {
        if (self) emit self->rawMotion();
    });
}

void FakeMotionMonitor::reportMove(QPointF position) {
    if (!isWatching() || !everyMove) return;
    ++movesReported;
    QPointer<FakeMotionMonitor> self(this);
    queue_.after(0.0, [self, position] {
        if (self) emit self->pointerMoved(position);
    });
}

}  // namespace spotlark::testing
