#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace spotlark {

// Holds a client's requests back until the X server's own clock has advanced: a SYNC Await on
// the SERVERTIME counter. A pointer query sent behind it is answered when it is due, so the
// answer itself wakes the client, with no timer of its own and no second wake-up.
class ServerTimeAwait final {
public:
    // Looks the counter up, with round trips on `connection`.
    explicit ServerTimeAwait(xcb_connection_t* connection);

    // False when the display has no SYNC extension or no SERVERTIME counter; the reason is in
    // problem().
    bool isValid() const { return serverTime_ != 0; }
    const char* problem() const { return problem_; }

    // Every request `connection` sends after this waits until `milliseconds` have passed on
    // the server's clock from when the server reads it. Not flushed.
    void send(xcb_connection_t* connection, std::uint32_t milliseconds) const;

private:
    std::uint32_t serverTime_ = 0;
    const char* problem_ = nullptr;
};

}  // namespace spotlark
