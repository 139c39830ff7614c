#include "platform/x11/PointerFollower.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcbext.h>

#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/x11/RawMotion.h"

namespace spotlark {
namespace {

Q_LOGGING_CATEGORY(lcFollow, "spotlark.follow")

// Reports closer together than this come from a device faster than 125 Hz, whose reports
// come 8 ms apart.
constexpr std::chrono::milliseconds kFastMotionGap{7};

// The steady clock in milliseconds, wrapping as the X server's does.
std::uint32_t clientMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

PointerFollower::PointerFollower(const char* displayName) : programMoveCheck_(displayName) {
    int screenNumber = 0;
    events_ = xcb_connect(displayName, &screenNumber);
    requests_ = xcb_connect(displayName, nullptr);
    if (xcb_connection_has_error(events_) || xcb_connection_has_error(requests_)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(events_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return;
    root_ = screens.data->root;
    serverTime_ = std::make_unique<ServerTimeAwait>(requests_);
    const char* problem = rawMotionProblem(events_);
    if (!problem) problem = serverTime_->problem();
    if (!problem) problem = programMoveCheck_.problem();
    if (problem) {
        qCInfo(lcFollow).nospace()
            << "The overlay follows the pointer on the sampling clock alone (" << problem << ")";
        return;
    }
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) return;
    thread_ = std::thread([this] { run(); });
}

PointerFollower::~PointerFollower() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake();
        thread_.join();
    }
    if (wakeFd_ >= 0) close(wakeFd_);
    xcb_disconnect(requests_);
    xcb_disconnect(events_);
}

void PointerFollower::start(xcb_window_t window, Placement placement, std::optional<QRect> placed) {
    if (!isAvailable()) return;
    {
        std::lock_guard lock(mutex_);
        window_ = window;
        placement_ = std::move(placement);
        placed_ = placed;
        placedPointer_.reset();
        followedPosition_.reset();
        resampleRequested_ = false;
        following_ = true;
    }
    selectRawMotion(events_, root_, true);
    // The thread starts the checks for a program's move, if they are asked for.
    wake();
}

void PointerFollower::stop() {
    {
        std::unique_lock lock(mutex_);
        if (!following_) return;
        following_ = false;
        placement_ = nullptr;
        flipping_.reset();
        handBack(std::move(lock));
    }
    selectRawMotion(events_, root_, false);
    roundTrip();
}

// The server has handled every move and flip sent before it. It waits behind a period in
// flight (a period at most) and may read the reply the thread waits for; the thread looks again
// when woken.
void PointerFollower::roundTrip() {
    std::free(xcb_get_input_focus_reply(requests_, xcb_get_input_focus(requests_), nullptr));
    wake();
}

bool PointerFollower::startFlipping(std::vector<ServerPicture> cycle, bool shaped,
                                    Clock::duration tickPeriod) {
    if (cycle.empty() || tickPeriod <= Clock::duration::zero()) return false;
    {
        std::lock_guard lock(mutex_);
        if (!following_) return false;
        flipping_ = Flipping{std::move(cycle), shaped, tickPeriod, Clock::now(), -1};
    }
    wake();
    return true;
}

std::optional<int> PointerFollower::stopFlipping() {
    int shown = -1;
    {
        std::lock_guard lock(mutex_);
        if (!flipping_) return std::nullopt;
        shown = flipping_->shown;
        flipping_.reset();
    }
    roundTrip();
    if (shown < 0) return std::nullopt;
    return shown;
}

void PointerFollower::resample() {
    {
        std::lock_guard lock(mutex_);
        if (!following_) return;
        resampleRequested_ = true;
    }
    wake();
}

void PointerFollower::checkForProgramMoves(std::optional<std::chrono::milliseconds> period) {
    {
        std::lock_guard lock(mutex_);
        checkPeriodMs_.reset();
        if (period) checkPeriodMs_ = std::uint32_t(std::max<long long>(period->count(), 1));
    }
    wake();
}

std::optional<QRect> PointerFollower::placedGeometry() const {
    std::lock_guard lock(mutex_);
    return placed_;
}

std::optional<QPoint> PointerFollower::placedPointer() const {
    std::lock_guard lock(mutex_);
    return placedPointer_;
}

std::optional<QPoint> PointerFollower::takeFollowedPosition() {
    std::lock_guard lock(mutex_);
    return std::exchange(followedPosition_, std::nullopt);
}

std::optional<PointerFollower::Clock::duration> PointerFollower::sinceFollowedMotion() const {
    std::lock_guard lock(mutex_);
    if (!followedMotionAt_) return std::nullopt;
    return Clock::now() - *followedMotionAt_;
}

bool PointerFollower::holdSampling(HandBack handBack) {
    std::lock_guard lock(mutex_);
    if (!following_ || !periodRunning_) return false;
    handBack_ = std::move(handBack);
    return true;
}

void PointerFollower::handBack(std::unique_lock<std::mutex> lock) {
    HandBack handBack = std::exchange(handBack_, nullptr);
    const Clock::duration since =
        followedMotionAt_ ? Clock::now() - *followedMotionAt_ : Clock::duration::max();
    lock.unlock();
    if (handBack) handBack(since);
}

void PointerFollower::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void PointerFollower::run() {
    // What asks for a move: device motion, a program's move that a check found, and the main
    // thread's resample().
    bool moved = false;
    bool warped = false;
    bool pending = false;
    // The pointer position the last move was for.
    std::optional<QPoint> answered;
    std::chrono::steady_clock::time_point lastAnswered{};
    int fastInARow = 0;
    // Each read of a socket costs a system call, and one that finds nothing is most of what a
    // pass costs: a socket is read only once poll() found it readable. What was read along
    // with something else waits in xcb's queues, which cost nothing to look in.
    bool readEvents = true;
    bool readCheck = true;
    readRequests_ = true;
    for (;;) {
        warped = checkForProgramMove(std::exchange(readCheck, false)) || warped;
        if (periodQuery_) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (std::exchange(readRequests_, false) &&
                xcb_poll_for_reply(requests_, *periodQuery_, &reply, &error)) {
                periodQuery_.reset();
                std::free(error);
                moved = readMotion(true) || moved;
                const auto* pointer = static_cast<xcb_query_pointer_reply_t*>(reply);
                // Motion read with the last period's answer may have come after that answer:
                // the window is then behind the pointer and has one more period to go.
                const bool behind = pointer && answered != QPoint(pointer->root_x, pointer->root_y);
                // Periods go on while the device reports faster than a 125 Hz one. Otherwise
                // the window goes where the pointer is, if anywhere, and the next motion is
                // answered at once again: a slower device's reports, about a period apart,
                // would keep periods going and each wait for one's end.
                if (pointer && (moved || warped || pending || behind)) {
                    answered = QPoint(pointer->root_x, pointer->root_y);
                    place(*answered, moved || warped || behind, moved && reportsQuick());
                    moved = warped = pending = false;
                }
                std::free(reply);
                if (!periodQuery_) {
                    std::unique_lock lock(mutex_);
                    periodRunning_ = false;
                    handBack(std::move(lock));
                }
                continue;
            }
            // The period's errors come as events; nothing is selected on this connection.
            while (xcb_generic_event_t* event = xcb_poll_for_queued_event(requests_)) {
                std::free(event);
            }
        } else {
            moved = readMotion(std::exchange(readEvents, false)) || moved;
            if (moved || warped || pending) {
                // Periods start only once motion comes faster than a 125 Hz device's twice in
                // a row: a slower device's next report would otherwise wait for the end of
                // one, and its reports come close together once after a stall, of its sender
                // or of the server, that held one back.
                const auto now = std::chrono::steady_clock::now();
                fastInARow = now - lastAnswered < kFastMotionGap ? fastInARow + 1 : 0;
                const bool fast = fastInARow >= 2;
                lastAnswered = now;
                xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(
                    requests_, xcb_query_pointer(requests_, root_), nullptr);
                if (pointer) {
                    answered = QPoint(pointer->root_x, pointer->root_y);
                    place(*answered, moved || warped, fast);
                }
                std::free(pointer);
                moved = warped = pending = false;
                continue;
            }
        }
        if (xcb_connection_has_error(events_) || xcb_connection_has_error(requests_) ||
            programMoveCheck_.hasFailed()) {
            qCWarning(lcFollow, "Lost the X connection; the overlay follows the sampling clock");
            return;
        }
        // While a period runs, motion waits in its socket.
        pollfd fds[3] = {{wakeFd_, POLLIN, 0},
                         {xcb_get_file_descriptor(periodQuery_ ? requests_ : events_), POLLIN, 0},
                         {programMoveCheck_.fileDescriptor(), POLLIN, 0}};
        const bool checkPolled = programMoveCheck_.isPending();
        if (poll(fds, checkPolled ? 3 : 2, -1) < 0 && errno != EINTR) return;
        const bool connectionReadable = fds[1].revents != 0;
        readRequests_ = readRequests_ || (periodQuery_ && connectionReadable);
        readEvents = !periodQuery_ && connectionReadable;
        readCheck = checkPolled && fds[2].revents != 0;
        if (fds[0].revents & POLLIN) {
            // The main thread's round trip may have read the period's answer off the socket.
            readRequests_ = true;
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
            std::lock_guard lock(mutex_);
            if (quit_) return;
            pending = pending || std::exchange(resampleRequested_, false);
        }
    }
}

// Takes what arrived on the motion connection without waiting, reading its socket once if
// `read`; true if a device moved. Notes when its reports came, by the server's clock: while
// a period runs they wait in the socket.
bool PointerFollower::readMotion(bool read) {
    bool moved = false;
    xcb_generic_event_t* event =
        read ? xcb_poll_for_event(events_) : xcb_poll_for_queued_event(events_);
    for (; event; event = xcb_poll_for_queued_event(events_)) {
        if (const std::optional<xcb_timestamp_t> time = rawMotionTime(events_, *event)) {
            moved = true;
            serverClock_.observe(*time, clientMs());
            if (lastReport_) reportInterval_ = *time - *lastReport_;
            lastReport_ = time;
        }
        std::free(event);
    }
    return moved;
}

bool PointerFollower::reportsQuick() const {
    return reportInterval_ && *reportInterval_ < kFastMotionGap.count();
}

// The check's answer only says that the pointer went elsewhere: it may be older than a
// device's motion answered meanwhile, so the move goes where a fresh query finds the pointer.
// While periods run, their queries find a program's move too: only the pictures need ticks.
bool PointerFollower::checkForProgramMove(bool read) {
    std::optional<QPoint> position;
    const bool answered = read && programMoveCheck_.takeAnswer(position);
    std::lock_guard lock(mutex_);
    if (!following_ || (!checkPeriodMs_ && !flipping_)) return false;
    if (answered && flipping_) flipIfDue();
    if (!programMoveCheck_.isPending() && (flipping_ || !periodRunning_)) {
        programMoveCheck_.send(nextCheckDelayMs());
    }
    if (!answered || !position || !placement_ || !checkPeriodMs_ || periodRunning_) return false;
    if (placedPointer_) return *placedPointer_ != *position;
    const std::optional<QRect> geometry = placement_(*position);
    return geometry && (!placed_ || placed_->topLeft() != geometry->topLeft());
}

// A tick is due once its time has come to within a millisecond: the server's clock and ours
// may round apart by that much.
void PointerFollower::flipIfDue() {
    Flipping& f = *flipping_;
    const auto ticks = (Clock::now() - f.startedAt + std::chrono::milliseconds(1)) / f.tickPeriod;
    if (ticks < 1) return;
    const int next = int((ticks - 1) % Clock::rep(f.cycle.size()));
    if (next == f.shown) return;
    const ServerPicture& picture = f.cycle[std::size_t(next)];
    xcb_change_window_attributes(requests_, window_, XCB_CW_BACK_PIXMAP, &picture.pixmap);
    // Shaped first, so that the pixels the new shape adds are painted once, below.
    if (f.shaped &&
        (f.shown < 0 || !sameRectangles(picture.shape, f.cycle[std::size_t(f.shown)].shape))) {
        xcb_shape_rectangles(requests_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_YX_BANDED, window_, 0, 0,
                             std::uint32_t(picture.shape.size()), picture.shape.data());
    }
    xcb_clear_area(requests_, 0, window_, 0, 0, 0, 0);
    xcb_flush(requests_);
    // Writing, xcb reads what the socket holds: the period's answer may be among it.
    readRequests_ = true;
    f.shown = next;
}

// Flipping, the checks come at its ticks.
std::uint32_t PointerFollower::nextCheckDelayMs() const {
    if (!flipping_) return *checkPeriodMs_;
    const Flipping& f = *flipping_;
    const Clock::time_point now = Clock::now();
    const Clock::time_point nextTick =
        f.startedAt + ((now - f.startedAt) / f.tickPeriod + 1) * f.tickPeriod;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(nextTick - now).count();
    return std::uint32_t(std::max<long long>(ms, 1));
}

void PointerFollower::place(QPoint position, bool followed, bool startPeriod) {
    std::lock_guard lock(mutex_);
    if (!following_) return;
    const std::optional<QRect> geometry = placement_(position);
    if (!geometry) return;
    // A resample answers the main thread's own sample, which needs no second answer. A device
    // pushing against the screen's edge moves nothing.
    if (followed && placedPointer_ != position) {
        followedPosition_ = position;
        followedMotionAt_ = Clock::now();
    }
    placedPointer_ = position;
    if (!placed_ || placed_->topLeft() != geometry->topLeft()) {
        // Each move puts the window back on top too, which costs the server nothing when it
        // is there already: a window mapped over the moving overlay goes below it at once,
        // with nobody reading the stacking events.
        const std::uint32_t values[3] = {std::uint32_t(geometry->x()), std::uint32_t(geometry->y()),
                                         XCB_STACK_MODE_ABOVE};
        xcb_configure_window(
            requests_, window_,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_STACK_MODE, values);
        placed_ = placed_ ? QRect(geometry->topLeft(), placed_->size()) : *geometry;
    }
    if (startPeriod) {
        // Sent with the move, in one write: the server wakes once for both.
        serverTime_->send(requests_, movePeriodMs(kMovePeriodMs, lastReport_, reportInterval_,
                                                  serverClock_.serverNow(clientMs())));
        periodQuery_ = xcb_query_pointer(requests_, root_).sequence;
        periodRunning_ = true;
    }
    xcb_flush(requests_);
}

}  // namespace spotlark
