#pragma once

#include <xcb/xcb.h>

#include <QPoint>
#include <QRect>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace spotlark {

// Keeps a window on the pointer while mice, touchpads and other devices move it, from a
// thread and an X connection of its own. Each XInput 2 raw motion event is answered with a
// pointer query and a move of the window; the main thread's event loop is not woken for
// any of it, which is what following costs most: two wake-ups of a Qt event loop per event.
//
// Moves are at least kMinPlacementInterval apart: the first after a pause goes out at once,
// later ones wait until the interval is over and then take the pointer where it is by then.
// So a device moving without pause costs two wake-ups per interval (the interval's end and
// the pointer query's reply), however many events it sends.
//
// Controlled from the main thread. Only the position changes: the window keeps its size.
class PointerFollower final {
public:
    // No more moves than a 144 Hz display can show; this bounds what a 1000 Hz mouse costs.
    static constexpr std::chrono::microseconds kMinPlacementInterval{6944};

    // The window's geometry with the pointer at a root position, or nothing to leave the
    // window where it is. Called on the follower's thread: it must only compute.
    using Placement = std::function<std::optional<QRect>(QPoint rootPosition)>;

    // `displayName` null means $DISPLAY.
    explicit PointerFollower(const char* displayName = nullptr);
    PointerFollower(const PointerFollower&) = delete;
    PointerFollower& operator=(const PointerFollower&) = delete;
    ~PointerFollower();

    // False when the display cannot report device motion or the thread could not start.
    bool isAvailable() const { return thread_.joinable(); }

    // Starts moving `window`, which is at `placed` now (if known), as the pointer moves.
    void start(xcb_window_t window, Placement placement, std::optional<QRect> placed);
    // Stops moving the window. When this returns the X server has carried out every move
    // already sent, so a request the caller sends next cannot be overtaken by one of ours.
    void stop();
    bool isFollowing() const;

    // Reads the pointer and moves the window to it soon, on the follower's thread: for a
    // pointer moved by a program, which no device reports.
    void resample();

    // Where the window is, as far as the follower knows.
    std::optional<QRect> placedGeometry() const;
    // The root position of the pointer the follower last placed the window for; empty until
    // it has, after start().
    std::optional<QPoint> placedPointer() const;
    // The root position of the pointer the window was last moved to for device motion, if it
    // was since the last call.
    std::optional<QPoint> takeFollowedPosition();

private:
    void run();
    // Reads the pointer and moves the window to it; `byDevice`: for device motion.
    void place(bool byDevice);
    void wake();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int wakeFd_ = -1;
    std::thread thread_;

    // Shared with the thread; a move is sent while holding the lock, so none goes out after
    // stop() has taken it.
    mutable std::mutex mutex_;
    bool quit_ = false;
    bool following_ = false;
    bool resampleRequested_ = false;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    Placement placement_;
    std::optional<QRect> placed_;
    std::optional<QPoint> placedPointer_;
    std::optional<QPoint> followedPosition_;
};

}  // namespace spotlark
