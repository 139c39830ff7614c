#include "platform/wayland/WaylandMotionMonitor.h"

#include "platform/wayland/CompositorBridge.h"
#include "platform/wayland/LayoutCoordinates.h"

namespace spotlark {

WaylandMotionMonitor::WaylandMotionMonitor(CompositorBridge& bridge, QObject* parent)
    : MotionMonitor(parent), bridge_(bridge) {
    connect(&bridge_, &CompositorBridge::pointerMoved, this,
            &WaylandMotionMonitor::handlePointerMoved);
}

WaylandMotionMonitor::~WaylandMotionMonitor() {
    bridge_.setListening(CompositorBridge::Listener::motionMonitor, false);
}

void WaylandMotionMonitor::startWatching(Duration) {
    watching_ = true;
    bridge_.setListening(CompositorBridge::Listener::motionMonitor, true);
}

void WaylandMotionMonitor::stopWatching() {
    watching_ = false;
    bridge_.setListening(CompositorBridge::Listener::motionMonitor, false);
}

// The plugin reports the position once when listening starts, moved or not: only a new
// position is motion. The sample goes out either way, so the engine compares it with its own.
void WaylandMotionMonitor::handlePointerMoved(QPointF layoutPosition) {
    const bool moved = previous_ != layoutPosition;
    previous_ = layoutPosition;
    if (!watching_) return;
    if (moved) emit rawMotion();
    emit pointerSampled(LayoutCoordinates::current().toEngine(layoutPosition));
}

}  // namespace spotlark
