/*
 * Answers samples from the position the bridge last reported, and keeps the bridge listening while
 * samples come.
 */
#include "platform/wayland/WaylandPointerSource.h"

#include "platform/wayland/CompositorBridge.h"
#include "platform/wayland/LayoutCoordinates.h"

namespace spotlark {

WaylandPointerSource::WaylandPointerSource(CompositorBridge& bridge) : bridge_(bridge) {
    stopListening_.setSingleShot(true);
    stopListening_.setInterval(kListenAfterSampleMs);
    QObject::connect(&stopListening_, &QTimer::timeout, &bridge_, [this] {
        bridge_.setListening(CompositorBridge::Listener::pointerSource, false);
    });
}

WaylandPointerSource::~WaylandPointerSource() {
    bridge_.setListening(CompositorBridge::Listener::pointerSource, false);
}

QPointF WaylandPointerSource::position() {
    bridge_.setListening(CompositorBridge::Listener::pointerSource, true);
    // Starting a running timer begins its interval anew: samples 16 ms apart never let it fire,
    // and listening ends 100 ms after the last one.
    stopListening_.start();
    if (const std::optional<QPointF> pointer = bridge_.pointer()) {
        last_ = LayoutCoordinates::current().toEngine(*pointer);
    }
    return last_;
}

}  // namespace spotlark
