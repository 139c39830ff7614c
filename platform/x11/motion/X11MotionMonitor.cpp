/*
 * Watches for mouse movement in two ways over X: raw device events and a timed sampler. The
 * constructor checks that both can work, and only then does startWatching() switch them on
 * together. Events and samples then arrive through callbacks and leave as the rawMotion and
 * pointerSampled signals.
 */
#include "platform/x11/motion/X11MotionMonitor.h"

#include <QLoggingCategory>
#include <cmath>

#include "platform/x11/RawMotion.h"
#include "platform/x11/X11PointerSource.h"

namespace spotlark {
namespace {

Q_LOGGING_CATEGORY(lcMotion, "spotlark.motion")

}  // namespace

X11MotionMonitor::X11MotionMonitor(QObject* parent) : MotionMonitor(parent) {
    const char* problem = connection_.isValid() ? rawMotionProblem(connection_.get())
                                                : "cannot connect to the X server";
    // The sampler's reason is used only when raw motion has none; a null pointer means that
    // nothing stands in the way.
    if (!problem) problem = sampler_.problem();
    if (problem) {
        qCInfo(lcMotion).nospace() << "No raw pointer motion (" << problem
                                   << "); the pointer is sampled 120 times a second even at rest";
        // available_ stays false here, which turns startWatching() and stopWatching() into no-ops.
        return;
    }
    connection_.setEventHandler([this](const xcb_generic_event_t& event) { handleEvent(event); });
    available_ = true;
}

void X11MotionMonitor::startWatching(Duration samplePeriod) {
    if (!available_) return;
    selectRawMotion(connection_.get(), connection_.root(), true);
    // The period is rounded up to whole milliseconds: 1/120 s is 8.33 ms and becomes 9.
    // Subtracting 1e-6 keeps a product such as 8.0000000001, a rounding error above 8, from
    // becoming 9.
    sampler_.start(int(std::ceil(samplePeriod * 1000.0 - 1e-6)),
                   [this](QPoint rootPosition) { handleSample(rootPosition); });
}

void X11MotionMonitor::stopWatching() {
    if (!available_) return;
    sampler_.stop();
    selectRawMotion(connection_.get(), connection_.root(), false);
}

void X11MotionMonitor::handleEvent(const xcb_generic_event_t& event) {
    if (isRawMotion(connection_.get(), event)) emit rawMotion();
}

// Converted as the pointer source converts its own queries, so that an unmoved pointer
// compares equal to the engine's last sample.
void X11MotionMonitor::handleSample(QPoint rootPosition) {
    emit pointerSampled(engineFromRootPosition(rootPosition));
}

}  // namespace spotlark
