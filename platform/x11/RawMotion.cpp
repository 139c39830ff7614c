/*
 * Finds out whether the server offers XInput 2 raw motion, switches its events on or off for a
 * root window, and picks them out of an event stream. rawMotionProblem() comes first on a
 * connection, because it also announces the client's XInput version to the server.
 */
#include "platform/x11/RawMotion.h"

#include <xcb/xinput.h>

#include <cstdint>
#include <cstdlib>

namespace spotlark {
namespace {

constexpr std::uint32_t kInputMajor = 2;
constexpr std::uint32_t kInputMinor = 2;

}  // namespace

const char* rawMotionProblem(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (!input || !input->present) return "the X server has no XInput extension";
    xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, kInputMajor, kInputMinor), nullptr);
    // A failed query leaves no reply and counts as unsupported; 2.2 and 3.0 pass, 2.1 does not.
    const bool supported =
        version &&
        (version->major_version > kInputMajor ||
         (version->major_version == kInputMajor && version->minor_version >= kInputMinor));
    std::free(version);
    return supported ? nullptr : "the X server's XInput is older than 2.2";
}

void selectRawMotion(xcb_connection_t* connection, xcb_window_t root, bool selected) {
    // The mask word must directly follow its header, whose length of 1 counts four-byte units; xcb
    // reads on from the header's address into it. Zero bits deselect.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              selected ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
    xcb_input_xi_select_events(connection, root, 1, &mask.head);
    xcb_flush(connection);
}

bool isRawMotion(xcb_connection_t* connection, const xcb_generic_event_t& event) {
    return rawMotionTime(connection, event).has_value();
}

std::optional<xcb_timestamp_t> rawMotionTime(xcb_connection_t* connection,
                                             const xcb_generic_event_t& event) {
    // The top bit only marks events sent by another client, so it is masked off.
    if ((event.response_type & 0x7f) != XCB_GE_GENERIC) return std::nullopt;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    // The server assigns the opcode at run time, and event numbers are unique only within an
    // extension, so both must match before the cast below.
    if (!input || !input->present || generic.extension != input->major_opcode ||
        generic.event_type != XCB_INPUT_RAW_MOTION) {
        return std::nullopt;
    }
    return reinterpret_cast<const xcb_input_raw_motion_event_t&>(event).time;
}

}  // namespace spotlark
