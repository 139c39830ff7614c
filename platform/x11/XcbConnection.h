#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace spotlark {

// A connection of our own to the X server, beside Qt's. What it selects and what it changes
// (the cursor's visibility, event masks) belongs to this client alone and ends when it
// closes, without disturbing Qt's event handling. Events are delivered on the main thread.
class XcbConnection final {
public:
    // `displayName` null means $DISPLAY, as Qt does.
    explicit XcbConnection(const char* displayName = nullptr);
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;
    ~XcbConnection();

    bool isValid() const;
    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    int screenNumber() const { return screenNumber_; }

    // XCB_ATOM_NONE when the server cannot be asked.
    xcb_atom_t internAtom(const QByteArray& name) const;

    // Calls `handler` for every event and error that arrives, from the event loop. Call
    // dispatchPending() after any request with a reply: events read while waiting for the
    // reply sit in the queue and would not wake the socket.
    void setEventHandler(std::function<void(const xcb_generic_event_t&)> handler);
    void dispatchPending();
    // While paused, events wait in the socket without waking anyone; resuming handles them.
    void setPaused(bool paused);

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int screenNumber_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(const xcb_generic_event_t&)> handler_;
};

}  // namespace spotlark
