#include "platform/x11/motion/X11MotionMonitor.h"

#include <xcb/xinput.h>

#include <QLoggingCategory>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/x11/X11PointerSource.h"

namespace spotlark {
namespace {

Q_LOGGING_CATEGORY(lcMotion, "spotlark.motion")

// Raw events reach clients of XInput 2.2 and later also while another client grabs the
// pointer.
constexpr std::uint32_t kInputMajor = 2;
constexpr std::uint32_t kInputMinor = 2;
// 250 placements a second at most: every report of a mouse of up to 250 Hz goes out at once,
// and a 1000 Hz mouse costs a quarter of its events.
constexpr int kMinReportIntervalMs = 4;

// Why the display cannot report device motion, or nullptr when it can.
const char* rawMotionProblem(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (!input || !input->present) return "the X server has no XInput extension";
    xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, kInputMajor, kInputMinor), nullptr);
    const bool supported =
        version &&
        (version->major_version > kInputMajor ||
         (version->major_version == kInputMajor && version->minor_version >= kInputMinor));
    std::free(version);
    return supported ? nullptr : "the X server's XInput is older than 2.2";
}

}  // namespace

X11MotionMonitor::X11MotionMonitor(QObject* parent) : MotionMonitor(parent) {
    const char* problem = connection_.isValid() ? rawMotionProblem(connection_.get())
                                                : "cannot connect to the X server";
    if (!problem) problem = sampler_.problem();
    if (problem) {
        qCInfo(lcMotion).nospace() << "No raw pointer motion (" << problem
                                   << "); the pointer is sampled 120 times a second even at rest";
        return;
    }
    inputOpcode_ = xcb_get_extension_data(connection_.get(), &xcb_input_id)->major_opcode;
    connection_.setEventHandler([this](const xcb_generic_event_t& event) { handleEvent(event); });
    holdBack_.setSingleShot(true);
    holdBack_.setTimerType(Qt::PreciseTimer);
    connect(&holdBack_, &QTimer::timeout, this, &X11MotionMonitor::endHoldBack);
    available_ = true;
}

void X11MotionMonitor::startWatching(Duration samplePeriod) {
    if (!available_) return;
    watching_ = true;
    updateSelection();
    sampler_.start(int(std::ceil(samplePeriod * 1000.0 - 1e-6)),
                   [this](QPoint rootPosition) { handleSample(rootPosition); });
}

void X11MotionMonitor::stopWatching() {
    if (!available_) return;
    sampler_.stop();
    watching_ = false;
    updateSelection();
}

void X11MotionMonitor::setFollowing(bool following) {
    if (!available_ || following == following_) return;
    following_ = following;
    if (!following_) endHoldBack();
    updateSelection();
}

void X11MotionMonitor::updateSelection() {
    const bool selected = watching_ || following_;
    if (selected == selected_) return;
    selected_ = selected;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              selected ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
    xcb_input_xi_select_events(connection_.get(), connection_.root(), 1, &mask.head);
    xcb_flush(connection_.get());
}

void X11MotionMonitor::handleEvent(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7f) != XCB_GE_GENERIC) return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension == inputOpcode_ && generic.event_type == XCB_INPUT_RAW_MOTION) {
        reportMotion();
    }
}

// A sleeping sampler hears of every movement at once. While following, a report within the
// interval after the last one is held back, and the socket with it, so that a fast mouse
// wakes us once per interval and not once per event.
void X11MotionMonitor::reportMotion() {
    if (following_ && !watching_) {
        if (holdingBack_) {
            motionHeldBack_ = true;
            return;
        }
        if (lastReport_.isValid() && lastReport_.elapsed() < kMinReportIntervalMs) {
            holdingBack_ = true;
            motionHeldBack_ = true;
            connection_.setPaused(true);
            holdBack_.start(kMinReportIntervalMs - int(lastReport_.elapsed()));
            return;
        }
    }
    lastReport_.start();
    emit rawMotion();
}

void X11MotionMonitor::endHoldBack() {
    if (!holdingBack_) return;
    holdBack_.stop();
    // What waited in the socket is read now, still as held back.
    connection_.setPaused(false);
    holdingBack_ = false;
    if (std::exchange(motionHeldBack_, false) && following_) {
        lastReport_.start();
        emit rawMotion();
    }
}

// Converted as the pointer source converts its own queries, so that an unmoved pointer
// compares equal to the engine's last sample.
void X11MotionMonitor::handleSample(QPoint rootPosition) {
    emit pointerSampled(engineFromRootPosition(rootPosition));
}

}  // namespace spotlark
