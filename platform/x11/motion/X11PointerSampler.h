#pragma once

#include <QPoint>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/x11/DelayedPointerQuery.h"

namespace spotlark {

// Reads the pointer's root position every so many milliseconds with one wake-up of the event
// loop each: the X server answers each query when it is due, so nothing here waits for a
// reply or keeps a timer.
class X11PointerSampler final {
public:
    // `displayName` null means $DISPLAY.
    explicit X11PointerSampler(const char* displayName = nullptr);
    X11PointerSampler(const X11PointerSampler&) = delete;
    X11PointerSampler& operator=(const X11PointerSampler&) = delete;
    ~X11PointerSampler();

    // False when the display has no SYNC extension or no SERVERTIME counter; the reason is in
    // problem().
    bool isValid() const { return query_.isValid(); }
    const char* problem() const { return query_.problem(); }

    // Calls `sample` from the event loop with the root position every `periodMs` until stop().
    void start(int periodMs, std::function<void(QPoint)> sample);
    void stop();

private:
    void receive();

    DelayedPointerQuery query_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(QPoint)> sample_;
    int periodMs_ = 0;
    bool running_ = false;
};

}  // namespace spotlark
