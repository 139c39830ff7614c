#include "platform/x11/DelayedPointerQuery.h"

#include <xcb/xcbext.h>

#include <cstdlib>

namespace spotlark {

DelayedPointerQuery::DelayedPointerQuery(const char* displayName) {
    int screenNumber = 0;
    connection_ = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        problem_ = "cannot connect to the X server";
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        problem_ = "no such screen";
        return;
    }
    root_ = screens.data->root;
    serverTime_ = std::make_unique<ServerTimeAwait>(connection_);
    if (!isValid()) problem_ = serverTime_->problem();
}

DelayedPointerQuery::~DelayedPointerQuery() {
    xcb_disconnect(connection_);
}

int DelayedPointerQuery::fileDescriptor() const {
    return xcb_get_file_descriptor(connection_);
}

bool DelayedPointerQuery::hasFailed() const {
    return xcb_connection_has_error(connection_) != 0;
}

void DelayedPointerQuery::send(std::uint32_t milliseconds) {
    if (!isValid() || pending_) return;
    serverTime_->send(connection_, milliseconds);
    pending_ = xcb_query_pointer(connection_, root_).sequence;
    xcb_flush(connection_);
}

bool DelayedPointerQuery::takeAnswer(std::optional<QPoint>& position) {
    // One read of the socket at most: each costs a system call, and one that finds nothing is
    // most of what a check costs.
    bool answered = false;
    // Looking for the answer reads the socket if the answer is not in xcb's queue yet.
    const bool read = pending_.has_value();
    if (pending_) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection_, *pending_, &reply, &error)) {
            pending_.reset();
            std::free(error);
            const auto* pointer = static_cast<xcb_query_pointer_reply_t*>(reply);
            position =
                pointer ? std::optional(QPoint(pointer->root_x, pointer->root_y)) : std::nullopt;
            std::free(reply);
            answered = true;
        }
    }
    // Errors of the Await come as events; nothing else is selected here.
    xcb_generic_event_t* event =
        read ? xcb_poll_for_queued_event(connection_) : xcb_poll_for_event(connection_);
    for (; event; event = xcb_poll_for_queued_event(connection_)) std::free(event);
    return answered;
}

}  // namespace spotlark
