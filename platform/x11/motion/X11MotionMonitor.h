#pragma once

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QTimer>

#include "platform/MotionMonitor.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/motion/X11PointerSampler.h"

namespace spotlark {

// Device motion from XInput 2 raw events on the root window, which every mouse, touchpad and
// XTest move produces and no warp does, plus the pointer sampled by the X server's own clock.
// Raw events are selected only while watching or following: a moving mouse sends hundreds a
// second, and the running sampler has no use for them otherwise. XInput 2.2 is announced:
// for older clients the X server holds raw events back while any client grabs the pointer
// (a held button, an open menu, a window being dragged).
class X11MotionMonitor final : public MotionMonitor {
public:
    explicit X11MotionMonitor(QObject* parent = nullptr);

    bool isAvailable() const override { return available_; }
    void startWatching(Duration samplePeriod) override;
    void stopWatching() override;
    void setFollowing(bool following) override;

private:
    void updateSelection();
    void handleEvent(const xcb_generic_event_t& event);
    void reportMotion();
    void endHoldBack();
    void handleSample(QPoint rootPosition);

    XcbConnection connection_;
    X11PointerSampler sampler_;
    std::uint8_t inputOpcode_ = 0;
    bool available_ = false;
    bool watching_ = false;
    bool following_ = false;
    bool selected_ = false;
    // While following, reports are at least kMinReportIntervalMs apart: the first after a
    // pause goes out at once, later ones wait in the socket until the interval is over.
    QElapsedTimer lastReport_;
    QTimer holdBack_;
    bool holdingBack_ = false;
    bool motionHeldBack_ = false;
};

}  // namespace spotlark
