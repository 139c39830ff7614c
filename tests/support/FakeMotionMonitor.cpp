#include "FakeMotionMonitor.h"

#include <QPointer>

namespace spotlark::testing {

FakeMotionMonitor::FakeMotionMonitor(MainQueue& queue, PointerSource& pointer)
    : queue_(queue), pointer_(pointer) {}

void FakeMotionMonitor::startWatching(Duration samplePeriod, bool deviceMotion) {
    ++watchStarts;
    watchesDeviceMotion_ = deviceMotion;
    sampler_ = queue_.repeat(samplePeriod, [this] {
        ++samplesTaken;
        emit pointerSampled(pointer_.position());
    });
}

// As the display does, only while device motion is watched.
void FakeMotionMonitor::reportRawMotion() {
    if (!watchesDeviceMotion_) return;
    QPointer<FakeMotionMonitor> self(this);
    queue_.after(0.0, [self] {
        if (self) emit self->rawMotion();
    });
}

}  // namespace spotlark::testing
