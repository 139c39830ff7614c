#include "platform/x11/PointerFollower.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <cstdlib>
#include <ctime>

#include "platform/x11/RawMotion.h"

namespace spotlark {
namespace {

Q_LOGGING_CATEGORY(lcFollow, "spotlark.follow")

using Clock = std::chrono::steady_clock;

timespec toTimespec(Clock::duration duration) {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration);
    return {time_t(nanoseconds.count() / 1'000'000'000), long(nanoseconds.count() % 1'000'000'000)};
}

}  // namespace

PointerFollower::PointerFollower(const char* displayName) {
    int screenNumber = 0;
    connection_ = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection_)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return;
    root_ = screens.data->root;
    if (const char* problem = rawMotionProblem(connection_)) {
        qCInfo(lcFollow).nospace() << "The overlay follows the pointer on the sampling clock alone ("
                                   << problem << ")";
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
    xcb_disconnect(connection_);
}

void PointerFollower::start(xcb_window_t window, Placement placement,
                            std::optional<QRect> placed) {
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
    selectRawMotion(connection_, root_, true);
}

void PointerFollower::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!following_) return;
        following_ = false;
        placement_ = nullptr;
    }
    selectRawMotion(connection_, root_, false);
    // A round trip: the server has handled every request sent before it on this connection.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool PointerFollower::isFollowing() const {
    std::lock_guard lock(mutex_);
    return following_;
}

void PointerFollower::resample() {
    {
        std::lock_guard lock(mutex_);
        if (!following_) return;
        resampleRequested_ = true;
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

void PointerFollower::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void PointerFollower::run() {
    // What asked for a move: device motion, and the main thread's resample().
    bool pending = false;
    bool moved = false;
    Clock::time_point lastPlacement{};
    for (;;) {
        // Events read while waiting for a reply sit in xcb's queue, where poll() cannot see
        // them.
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
            moved = moved || isRawMotion(connection_, *event);
            std::free(event);
        }
        // Right after a move, motion waits in the socket until the interval is over: a
        // moving mouse wakes this thread once per interval, not once per event.
        const Clock::time_point now = Clock::now();
        const Clock::time_point quietUntil = lastPlacement + kMinPlacementInterval;
        const bool quiet = now < quietUntil;
        if (!quiet) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                moved = moved || isRawMotion(connection_, *event);
                std::free(event);
            }
            if (pending || moved) {
                place(moved);
                pending = moved = false;
                lastPlacement = Clock::now();
                continue;
            }
        }
        const timespec timeout = toTimespec(quietUntil - now);
        pollfd fds[2] = {{wakeFd_, POLLIN, 0},
                         {xcb_get_file_descriptor(connection_), short(quiet ? 0 : POLLIN), 0}};
        if (ppoll(fds, 2, quiet ? &timeout : nullptr, nullptr) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
            std::lock_guard lock(mutex_);
            if (quit_) return;
            pending = pending || std::exchange(resampleRequested_, false);
        }
        if (xcb_connection_has_error(connection_)) {
            qCWarning(lcFollow, "Lost the X connection; the overlay follows the sampling clock");
            return;
        }
    }
}

void PointerFollower::place(bool byDevice) {
    if (!isFollowing()) return;  // motion that arrived after stop()
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
    if (!reply) return;
    const QPoint position(reply->root_x, reply->root_y);
    std::free(reply);

    std::lock_guard lock(mutex_);
    if (!following_) return;
    const std::optional<QRect> geometry = placement_(position);
    if (!geometry) return;
    // A resample answers the main thread's own sample, which needs no second answer.
    if (byDevice) followedPosition_ = position;
    placedPointer_ = position;
    if (placed_ && placed_->topLeft() == geometry->topLeft()) return;
    const std::uint32_t values[2] = {std::uint32_t(geometry->x()), std::uint32_t(geometry->y())};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection_);
    placed_ = placed_ ? QRect(geometry->topLeft(), placed_->size()) : *geometry;
}

}  // namespace spotlark
