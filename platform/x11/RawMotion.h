#pragma once

#include <xcb/xcb.h>

#include <optional>

namespace spotlark {

// Why the display cannot report device motion as XInput 2.2 raw events, or nullptr when it
// can. Raw events reach clients of XInput 2.2 and later also while another client grabs the
// pointer (a held button, an open menu, a window being dragged); older clients miss them.
// Announces version 2.2 on `connection` as a side effect, which is what makes that so.
const char* rawMotionProblem(xcb_connection_t* connection);

// Starts or stops raw motion events from every master pointer to `connection`, and flushes.
void selectRawMotion(xcb_connection_t* connection, xcb_window_t root, bool selected);

// Whether `event` is an XInput 2 raw motion event.
bool isRawMotion(xcb_connection_t* connection, const xcb_generic_event_t& event);
// The server time of a raw motion event, or nothing for any other event.
std::optional<xcb_timestamp_t> rawMotionTime(xcb_connection_t* connection,
                                             const xcb_generic_event_t& event);

}  // namespace spotlark
