#pragma once

#include <xcb/xcb.h>

#include <QPoint>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <optional>

#include "platform/x11/ServerTimeAwait.h"

namespace spotlark {

// Reads the pointer's root position every so many milliseconds with one wake-up each: the X
// server itself holds each query back until its own clock has advanced by the period (a SYNC
// Await on the SERVERTIME counter), so the answer arrives when it is due and nothing here
// waits for a reply or keeps a timer. On a connection of its own, because the Await holds
// back every later request of its client.
class X11PointerSampler final {
public:
    // `displayName` null means $DISPLAY.
    explicit X11PointerSampler(const char* displayName = nullptr);
    X11PointerSampler(const X11PointerSampler&) = delete;
    X11PointerSampler& operator=(const X11PointerSampler&) = delete;
    ~X11PointerSampler();

    // False when the display has no SYNC extension or no SERVERTIME counter; the reason is in
    // problem().
    bool isValid() const { return serverTime_ && serverTime_->isValid(); }
    const char* problem() const { return problem_; }

    // Calls `sample` from the event loop with the root position every `periodMs` until stop().
    void start(int periodMs, std::function<void(QPoint)> sample);
    void stop();

private:
    void sendDelayedQuery();
    void receive();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::unique_ptr<ServerTimeAwait> serverTime_;
    const char* problem_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(QPoint)> sample_;
    int periodMs_ = 0;
    bool running_ = false;
    // The query in flight; at most one, even across a stop and a start.
    std::optional<unsigned int> pending_;
};

}  // namespace spotlark
