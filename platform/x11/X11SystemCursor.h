#pragma once

#include <QObject>
#include <functional>
#include <mutex>

#include "platform/HangWatchdog.h"
#include "platform/SystemCursor.h"
#include "platform/x11/XcbConnection.h"

namespace spotlark {

// Hides the pointer with XFixes on a connection of its own. The X server shows the cursor
// again when that connection closes, so even a crashed or killed Spotlark never leaves it
// hidden. A show without a matching hide is ignored (the server would answer BadMatch).
//
// While the pointer is hidden a watchdog thread shows it again when the main thread stops
// answering for more than a second: a hide belongs to the connection that made it, so the
// watchdog uses this one (xcb connections may be shared between threads). The restored
// handler learns of it once the main thread runs again.
class X11SystemCursor final : public SystemCursor {
public:
    explicit X11SystemCursor(const char* displayName = nullptr);
    ~X11SystemCursor() override;

    void hide() override;
    void show() override;
    void setRestoredHandler(std::function<void()> handler) override;

    static constexpr Duration kHangLimit = 1.0;

private:
    void restoreFromWatchdog();
    void showLocked();

    XcbConnection connection_;
    bool usable_ = false;
    // Guards hideCount_ and the requests on connection_ against the watchdog's thread.
    std::mutex mutex_;
    int hideCount_ = 0;
    std::function<void()> restoredHandler_;
    // Receives the watchdog's news on the main thread; destroyed after the watchdog stops.
    QObject mainThread_;
    HangWatchdog watchdog_;
};

}  // namespace spotlark
