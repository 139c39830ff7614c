#include "platform/x11/motion/X11PointerSampler.h"

#include <xcb/xcbext.h>

#include <cstdlib>

namespace spotlark {

X11PointerSampler::X11PointerSampler(const char* displayName) {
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
    if (!isValid()) {
        problem_ = serverTime_->problem();
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { receive(); });
}

X11PointerSampler::~X11PointerSampler() {
    notifier_.reset();
    xcb_disconnect(connection_);
}

void X11PointerSampler::start(int periodMs, std::function<void(QPoint)> sample) {
    if (!isValid()) return;
    sample_ = std::move(sample);
    periodMs_ = periodMs;
    running_ = true;
    if (!pending_) sendDelayedQuery();
}

void X11PointerSampler::stop() {
    running_ = false;
}

void X11PointerSampler::sendDelayedQuery() {
    serverTime_->send(connection_, std::uint32_t(periodMs_));
    pending_ = xcb_query_pointer(connection_, root_).sequence;
    xcb_flush(connection_);
}

void X11PointerSampler::receive() {
    if (pending_) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection_, *pending_, &reply, &error)) {
            pending_.reset();
            std::free(error);
            auto* pointer = static_cast<xcb_query_pointer_reply_t*>(reply);
            // The callback may stop, or stop and start again.
            if (running_ && pointer && sample_) sample_(QPoint(pointer->root_x, pointer->root_y));
            if (running_ && !pending_) sendDelayedQuery();
            std::free(reply);
        }
    }
    // Errors of the Await come as events; nothing else is selected here.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    if (xcb_connection_has_error(connection_)) {
        notifier_->setEnabled(false);
        running_ = false;
    }
}

}  // namespace spotlark
