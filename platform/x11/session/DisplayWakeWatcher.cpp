/*
 * Reports the X screen saver switching off as displayWoke(). The constructor connects, selects the
 * notify events on the root window and then hooks the socket into the event loop, where
 * readEvents() drains what has arrived. The setup waits for the server's replies; later reading
 * does not block.
 */
#include "platform/x11/session/DisplayWakeWatcher.h"

#include <xcb/screensaver.h>

#include <cstdlib>

#include "platform/x11/session/SessionLog.h"

namespace spotlark {

DisplayWakeWatcher::DisplayWakeWatcher(QObject* parent) : QObject(parent) {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    // The order matters: the extension can only be queried on a working connection.
    if (xcb_connection_has_error(connection_) || !selectScreenSaverEvents(screenNumber)) {
        qCInfo(lcSession) << "No X screen saver to watch; display wake goes unnoticed";
        // Even a failed xcb_connect returns an object that must be released. The null pointer set
        // next keeps the destructor from releasing it twice.
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &DisplayWakeWatcher::readEvents);
    // The replies waited for above may have brought events along.
    readEvents();
}

DisplayWakeWatcher::~DisplayWakeWatcher() {
    // The notifier must stop watching the descriptor before the disconnect closes it.
    notifier_.reset();
    if (connection_) xcb_disconnect(connection_);
}

bool DisplayWakeWatcher::selectScreenSaverEvents(int screenNumber) {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection_, &xcb_screensaver_id);
    if (!extension || !extension->present) return false;
    // The server assigns each extension its range of event codes at run time, so the code has to
    // be computed from first_event.
    notifyEventType_ = extension->first_event + XCB_SCREENSAVER_NOTIFY;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Walks to the screen named by $DISPLAY: for ":0.1" the number is 1 and the iterator moves
    // once.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    // The checked form lets the caller learn of a refusal at once, at the cost of one round trip.
    const xcb_void_cookie_t cookie = xcb_screensaver_select_input_checked(
        connection_, screens.data->root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    std::free(error);
    return error == nullptr;
}

void DisplayWakeWatcher::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks events sent by another client and is masked off: with a code of 92,
        // both 92 and 220 match.
        if ((event->response_type & ~0x80) == notifyEventType_) {
            const auto* notify = reinterpret_cast<const xcb_screensaver_notify_event_t*>(event);
            // Off is reported only when the saver was on (or cycling) and stops.
            if (notify->state == XCB_SCREENSAVER_STATE_OFF) emit displayWoke();
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection_)) {
        qCWarning(lcSession) << "Lost the X connection; display wake goes unnoticed";
        notifier_.reset();
    }
}

}  // namespace spotlark
