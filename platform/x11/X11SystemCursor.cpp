/*
 * Hides and shows the pointer with counted XFixes requests, and undoes the hides from a watchdog
 * thread when the main thread hangs. hide() counts up and arms the watchdog; show() counts down
 * and disarms it at zero. After a hang restoreFromWatchdog() sends the outstanding shows itself,
 * then queues a call to the main thread, which disarms the watchdog and runs the handler.
 */
#include "platform/x11/X11SystemCursor.h"

#include <xcb/xfixes.h>

#include <QtDebug>
#include <cstdlib>

namespace spotlark {
namespace {

// HideCursor and ShowCursor came with XFixes 4; the server refuses them to a client that
// announced an older version.
constexpr std::uint32_t kXFixesMajorVersion = 4;

}  // namespace

X11SystemCursor::X11SystemCursor(const char* displayName)
    : connection_(displayName), watchdog_(kHangLimit, [this] { restoreFromWatchdog(); }) {
    if (!connection_.isValid()) {
        qWarning("Cannot connect to the X server; the pointer will not be hidden");
        return;
    }
    xcb_connection_t* c = connection_.get();
    auto* reply = xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, kXFixesMajorVersion, 0), nullptr);
    usable_ = reply && reply->major_version >= kXFixesMajorVersion;
    std::free(reply);
    if (!usable_) qWarning("The X server lacks XFixes 4; the pointer will not be hidden");
}

X11SystemCursor::~X11SystemCursor() {
    watchdog_.disarm();
    std::lock_guard lock(mutex_);
    while (hideCount_ > 0) showLocked();
}

void X11SystemCursor::hide() {
    if (!usable_) return;
    {
        std::lock_guard lock(mutex_);
        xcb_xfixes_hide_cursor(connection_.get(), connection_.root());
        // No reply is awaited here, so without the flush the request could sit in xcb's output
        // buffer and the pointer would stay visible.
        xcb_flush(connection_.get());
        ++hideCount_;
    }
    watchdog_.arm();
}

void X11SystemCursor::show() {
    if (!usable_) return;
    std::lock_guard lock(mutex_);
    // Also reached after the watchdog has shown the pointer: the engine's late show() finds zero
    // and sends nothing.
    if (hideCount_ == 0) return;
    showLocked();
    if (hideCount_ == 0) watchdog_.disarm();
}

void X11SystemCursor::setRestoredHandler(std::function<void()> handler) {
    restoredHandler_ = std::move(handler);
}

void X11SystemCursor::showLocked() {
    xcb_xfixes_show_cursor(connection_.get(), connection_.root());
    xcb_flush(connection_.get());
    --hideCount_;
}

void X11SystemCursor::restoreFromWatchdog() {
    {
        std::lock_guard lock(mutex_);
        // The main thread may have shown the pointer before this lock was taken; then there is
        // nothing to restore or report.
        if (hideCount_ == 0) return;
        while (hideCount_ > 0) showLocked();
    }
    qWarning("The main thread has not answered for %g s; the pointer is shown again", kHangLimit);
    QMetaObject::invokeMethod(
        &mainThread_,
        [this] {
            {
                // A hide since the watchdog acted is the engine's own again, and watched.
                std::lock_guard lock(mutex_);
                if (hideCount_ > 0) return;
            }
            watchdog_.disarm();
            if (restoredHandler_) restoredHandler_();
        },
        Qt::QueuedConnection);
}

}  // namespace spotlark
