/*
 * Opens a connection to the X server, finds the root window of the display's default screen and
 * hands arriving events to a handler. A socket notifier on Qt's event loop triggers
 * dispatchPending(), which drains xcb's queue; pausing switches that notifier off.
 */
#include "platform/x11/XcbConnection.h"

#include <cstdlib>

namespace spotlark {

XcbConnection::XcbConnection(const char* displayName) {
    connection_ = xcb_connect(displayName, &screenNumber_);
    // xcb_connect() returns an error object rather than null on failure, so the destructor can
    // disconnect it all the same. root_ stays XCB_WINDOW_NONE.
    if (xcb_connection_has_error(connection_)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber_ && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem > 0) root_ = screens.data->root;
}

XcbConnection::~XcbConnection() {
    // The notifier watches the descriptor that xcb_disconnect() closes, so it has to go first.
    notifier_.reset();
    xcb_disconnect(connection_);
}

bool XcbConnection::isValid() const {
    return !xcb_connection_has_error(connection_) && root_ != XCB_WINDOW_NONE;
}

xcb_atom_t XcbConnection::internAtom(const QByteArray& name) const {
    if (!isValid()) return XCB_ATOM_NONE;
    const auto cookie = xcb_intern_atom(connection_, 0, name.size(), name.constData());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void XcbConnection::setEventHandler(std::function<void(const xcb_generic_event_t&)> handler) {
    handler_ = std::move(handler);
    // A later call swaps the handler and keeps the existing notifier.
    if (notifier_ || !isValid()) return;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { dispatchPending(); });
}

void XcbConnection::dispatchPending() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if (handler_) handler_(*event);
        std::free(event);
    }
    // A broken connection keeps the socket readable forever; stop listening to it.
    if (xcb_connection_has_error(connection_) && notifier_) notifier_->setEnabled(false);
}

void XcbConnection::setPaused(bool paused) {
    if (!notifier_ || xcb_connection_has_error(connection_)) return;
    notifier_->setEnabled(!paused);
    // Events that xcb read into its queue during the pause no longer make the socket readable, so
    // they are fetched here.
    if (!paused) dispatchPending();
}

}  // namespace spotlark
