#include "platform/x11/motion/X11MotionMonitor.h"

#include <xcb/xinput.h>

#include <QLoggingCategory>
#include <cmath>
#include <cstdlib>

#include "platform/x11/X11PointerSource.h"

namespace spotlark {
namespace {

Q_LOGGING_CATEGORY(lcMotion, "spotlark.motion")

// Why the display cannot report device motion, or nullptr when it can.
const char* rawMotionProblem(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (!input || !input->present) return "the X server has no XInput extension";
    xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, 2, 0), nullptr);
    const bool supported = version && version->major_version >= 2;
    std::free(version);
    return supported ? nullptr : "the X server's XInput is older than 2.0";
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
    available_ = true;
}

void X11MotionMonitor::startWatching(Duration samplePeriod) {
    if (!available_) return;
    selectRawMotion(true);
    sampler_.start(int(std::ceil(samplePeriod * 1000.0 - 1e-6)),
                   [this](QPoint rootPosition) { handleSample(rootPosition); });
}

void X11MotionMonitor::stopWatching() {
    if (!available_) return;
    sampler_.stop();
    selectRawMotion(false);
}

bool X11MotionMonitor::selectRawMotion(bool selected) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              selected ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
    xcb_input_xi_select_events(connection_.get(), connection_.root(), 1, &mask.head);
    return xcb_flush(connection_.get()) > 0;
}

void X11MotionMonitor::handleEvent(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7f) != XCB_GE_GENERIC) return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension == inputOpcode_ && generic.event_type == XCB_INPUT_RAW_MOTION) {
        emit rawMotion();
    }
}

// Converted as the pointer source converts its own queries, so that an unmoved pointer
// compares equal to the engine's last sample.
void X11MotionMonitor::handleSample(QPoint rootPosition) {
    emit pointerSampled(engineFromRootPosition(rootPosition));
}

}  // namespace spotlark
