#pragma once

#include <xcb/xcb.h>

#include <QPoint>
#include <QRect>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/x11/DelayedPointerQuery.h"
#include "platform/x11/MovePeriod.h"
#include "platform/x11/ServerPictures.h"
#include "platform/x11/ServerTimeAwait.h"

namespace spotlark {

// Keeps a window on the pointer while mice, touchpads and other devices move it, from a
// thread and X connections of its own; the main thread's event loop is not woken for any of
// it, which is what following cost most: two wake-ups of a Qt event loop per event.
//
// XInput 2 raw motion is answered at once with a pointer query and a move. Once reports come
// faster than a 125 Hz device sends them, twice in a row, a move also asks for the pointer
// again, held back by the X server for about kMovePeriodMs, until just after one of the
// device's reports: the reply wakes the thread when the period is over, and if a device moved
// the pointer meanwhile the window goes there, and the next period starts if its reports still
// come that fast. So a fast device costs one wake-up per period, however many events it sends,
// with its motion waiting in the socket; a slower one costs two per report (the report and
// the query's reply).
//
// A program's move of the pointer reaches no device. While asked to, the follower also reads
// the pointer now and then, and follows it there as it follows a device.
//
// The follower can also turn the window's pictures, kept by the server, at the pace of an
// animation: the halo's turn then costs the main thread nothing, and the reads for a program's
// move ride on its ticks.
//
// Controlled from the main thread. Only the position changes: the window keeps its size.
class PointerFollower final {
public:
    // A device reporting at up to 125 Hz, as most mice and touchpads do, is answered at once
    // for every report: 8 ms apart, they come after a period and its query's round trip.
    // Faster devices are answered once per period. Each move costs the X server the exposures
    // of what the window uncovers, much of what following costs it, so a period is as long as
    // it can be while a 1000 Hz mouse's reports wait for its end no longer than they would for
    // the engine's next 120 Hz sample. A period ends a millisecond after a report, the first
    // one due kMovePeriodMs - 1 after the last (movePeriodMs()): the window moves about 180
    // times a second for a 1000 Hz mouse, and 100 times for a 200 Hz one, each time to a report
    // just made.
    static constexpr std::uint32_t kMovePeriodMs = 7;
    using Clock = std::chrono::steady_clock;

    // The window's geometry with the pointer at a root position, or nothing to leave the
    // window where it is. Called on the follower's thread: it must only compute.
    using Placement = std::function<std::optional<QRect>(QPoint rootPosition)>;

    // `displayName` null means $DISPLAY.
    explicit PointerFollower(const char* displayName = nullptr);
    PointerFollower(const PointerFollower&) = delete;
    PointerFollower& operator=(const PointerFollower&) = delete;
    ~PointerFollower();

    // False when the display cannot report device motion or time a query, or the thread
    // could not start.
    bool isAvailable() const { return thread_.joinable(); }

    // Starts moving `window`, which is at `placed` now (if known), as the pointer moves.
    void start(xcb_window_t window, Placement placement, std::optional<QRect> placed);
    // Stops moving the window. When this returns the X server has carried out every move
    // already sent, so a request the caller sends next cannot be overtaken by one of ours.
    void stop();

    // Reads the pointer and moves the window to it soon, on the follower's thread: for a
    // pointer moved by a program, which no device reports.
    void resample();
    // While following, reads the pointer every `period` too, and follows it where a program
    // moved it; that counts as followed motion. Kept across stop() and start(); empty ends
    // the reads.
    void checkForProgramMoves(std::optional<std::chrono::milliseconds> period);

    // While following, makes `cycle` the window's background in turn, one picture a
    // `tickPeriod`, the first one a period from now; with `shaped`, each with its bounding
    // shape. The pixmaps must outlive the flipping. False when not following.
    bool startFlipping(std::vector<ServerPicture> cycle, bool shaped, Clock::duration tickPeriod);
    // Ends the flipping, as stop() does. Returns which picture of the cycle the window shows,
    // once the server has carried out every request sent for it; empty if none was shown yet.
    std::optional<int> stopFlipping();

    // Where the window is, as far as the follower knows.
    std::optional<QRect> placedGeometry() const;
    // The root position of the pointer the follower last placed the window for; empty until
    // it has, after start().
    std::optional<QPoint> placedPointer() const;
    // The root position of the pointer the window was last moved to for device motion or a
    // program's move, if it was since the last call.
    std::optional<QPoint> takeFollowedPosition();
    // How long ago the window was last moved for a device's motion or a program's move; empty
    // before it was.
    std::optional<Clock::duration> sinceFollowedMotion() const;

    // While periods run (a fast device moves the pointer), the follower reads the pointer at
    // least as often as the engine samples it. Then this returns true and keeps `handBack`,
    // which the thread calls once the periods stop, or stop() once following does, with the
    // time since the last followed motion (the largest duration if there was none). False
    // when no period runs.
    using HandBack = std::function<void(Clock::duration sinceFollowedMotion)>;
    bool holdSampling(HandBack handBack);

private:
    void run();
    bool readMotion(bool read);
    // Whether the last two reports came less than kFastMotionGap apart.
    bool reportsQuick() const;
    // Takes the answer of a check for a program's move, if it came (`read`: its socket is
    // readable), turns the pictures when they are due, and sends the next check; true if the
    // pointer is not where the window was last placed for.
    bool checkForProgramMove(bool read);
    // With the lock held.
    void flipIfDue();
    std::uint32_t nextCheckDelayMs() const;
    // Makes sure the server has carried out every request sent for the window.
    void roundTrip();
    // Moves the window for the pointer at `position`, and with `startPeriod` asks for the
    // pointer at the end of a period; `followed`: for motion nobody else has seen.
    void place(QPoint position, bool followed, bool startPeriod);
    void wake();
    // Ends a hold, if one was taken: takes its callback under `lock`, then calls it without.
    void handBack(std::unique_lock<std::mutex> lock);

    // Raw motion arrives on one connection; queries, their periods and the moves go on the
    // other, so that motion can wait in its socket while a period runs.
    xcb_connection_t* events_ = nullptr;
    xcb_connection_t* requests_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::unique_ptr<ServerTimeAwait> serverTime_;
    // The query answered at the end of the period, while one runs.
    std::optional<unsigned int> periodQuery_;
    // The thread's: the period's answer may have arrived, on the socket or in xcb's queue.
    bool readRequests_ = true;
    // The thread's: the server time of the last device report, and how long after the one
    // before it came.
    std::optional<xcb_timestamp_t> lastReport_;
    std::optional<std::uint32_t> reportInterval_;
    // The thread's: the server's clock, from the reports' times, to end periods after a report.
    ServerClockEstimate serverClock_;
    // Reads for a program's move, on a connection of their own: the server holds each one
    // back for the check's period, and the answers to motion cannot wait that long.
    DelayedPointerQuery programMoveCheck_;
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
    std::optional<Clock::time_point> followedMotionAt_;
    std::optional<std::uint32_t> checkPeriodMs_;
    struct Flipping {
        std::vector<ServerPicture> cycle;
        bool shaped = false;
        Clock::duration tickPeriod{};
        Clock::time_point startedAt;
        int shown = -1;
    };
    std::optional<Flipping> flipping_;
    bool periodRunning_ = false;
    HandBack handBack_;
};

}  // namespace spotlark
