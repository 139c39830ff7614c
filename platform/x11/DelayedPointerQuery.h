#pragma once

#include <xcb/xcb.h>

#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/x11/ServerTimeAwait.h"

namespace spotlark {

// A pointer query that the X server answers a given time after it reads it: a SYNC Await on
// its own clock goes ahead of the query, so the answer arrives when it is due and wakes the
// reader once, with no timer of the reader's. On a connection of its own, because the Await
// holds back every later request of its client. Not thread-safe: one thread uses it.
class DelayedPointerQuery final {
public:
    // `displayName` null means $DISPLAY.
    explicit DelayedPointerQuery(const char* displayName = nullptr);
    DelayedPointerQuery(const DelayedPointerQuery&) = delete;
    DelayedPointerQuery& operator=(const DelayedPointerQuery&) = delete;
    ~DelayedPointerQuery();

    // False when the display cannot be reached or has no SYNC extension or SERVERTIME
    // counter; the reason is in problem().
    bool isValid() const { return serverTime_ && serverTime_->isValid(); }
    const char* problem() const { return problem_; }
    // Readable when an answer or the connection's end arrives.
    int fileDescriptor() const;
    bool hasFailed() const;

    // Asks for the pointer's root position `milliseconds` from now, unless a query is already
    // in flight; an answer that is still to come serves both.
    void send(std::uint32_t milliseconds);
    bool isPending() const { return pending_.has_value(); }
    // Without waiting: true once the query in flight is answered, with `position` set to the
    // pointer's root position, or emptied if the server gave none.
    bool takeAnswer(std::optional<QPoint>& position);

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::unique_ptr<ServerTimeAwait> serverTime_;
    const char* problem_ = nullptr;
    std::optional<unsigned int> pending_;
};

}  // namespace spotlark
