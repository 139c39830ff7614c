#pragma once

#include <xcb/xcb.h>

#include "platform/MotionMonitor.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/motion/X11PointerSampler.h"

namespace spotlark {

// Device motion from XInput 2 raw events on the root window, which every mouse, touchpad and
// XTest move produces and no warp does, plus the pointer sampled by the X server's own clock.
// Raw events are selected only while watching: a moving mouse sends hundreds a second, and
// the running sampler has no use for them.
class X11MotionMonitor final : public MotionMonitor {
public:
    explicit X11MotionMonitor(QObject* parent = nullptr);

    bool isAvailable() const override { return available_; }
    void startWatching(Duration samplePeriod) override;
    void stopWatching() override;

private:
    void handleEvent(const xcb_generic_event_t& event);
    void handleSample(QPoint rootPosition);

    XcbConnection connection_;
    X11PointerSampler sampler_;
    bool available_ = false;
};

}  // namespace spotlark
