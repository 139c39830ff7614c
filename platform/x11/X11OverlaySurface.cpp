#include "platform/x11/X11OverlaySurface.h"

#include <cmath>

#include "platform/x11/WindowGeometry.h"
#include "platform/x11/X11PointerSource.h"

namespace spotlark {
namespace {

constexpr int kMinEventRaiseIntervalMs = 100;
// Moves of our own window this close together come from a fast device, whose every move would
// otherwise wake the event loop for an event it ignores.
constexpr int kQuickOwnMovesMs = 20;

}  // namespace

X11OverlaySurface::X11OverlaySurface()
    : window_(std::make_unique<OverlayWindow>(watcher_.isCompositing())) {
    QObject::connect(&watcher_, &RootWindowWatcher::compositingChanged, window_.get(),
                     [this](bool compositing) { setCompositing(compositing); });
    QObject::connect(&watcher_, &RootWindowWatcher::windowMapped, window_.get(),
                     [this](quint32 window) { raiseIfCovered(window, true); });
    QObject::connect(&watcher_, &RootWindowWatcher::windowOnTop, window_.get(),
                     [this](quint32 window) { raiseIfCovered(window, true); });
    // Whatever is restacked directly above our window covers it; a window restacked or moved
    // elsewhere leaves it where it was. Our own window moved by the follower twice in quick
    // succession starts a batch, as the engine's frames do: the follower moves it with no
    // frame from the engine.
    QObject::connect(&watcher_, &RootWindowWatcher::windowRestacked, window_.get(),
                     [this](quint32 window, quint32 sibling) {
                         const auto overlay = quint32(window_->winId());
                         if (window == overlay && following_) batchOwnMoves();
                         raiseIfCovered(window, sibling == overlay);
                     });
    watcher_.setSinceMovedElsewhere([this]() -> std::optional<std::chrono::milliseconds> {
        if (!following_) return std::nullopt;
        const std::optional<PointerFollower::Clock::duration> since =
            follower_.sinceFollowedMotion();
        if (!since) return std::nullopt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(*since);
    });
    // While following, the follower's thread turns the halo's kept pictures too.
    window_->setCycleCarrier(
        [this](const OverlayWindow::CarriedCycle& carried) {
            if (!following_) return false;
            std::vector<ServerPicture> cycle;
            for (const ServerPicture* picture : carried.pictures) cycle.push_back(*picture);
            return follower_.startFlipping(
                std::move(cycle), carried.shaped,
                std::chrono::duration_cast<PointerFollower::Clock::duration>(
                    std::chrono::duration<double>(carried.tickPeriod)));
        },
        [this] { return follower_.stopFlipping(); });
    deferredRaise_.setSingleShot(true);
    QObject::connect(&deferredRaise_, &QTimer::timeout, window_.get(), [this] { raiseNow(); });
}

X11OverlaySurface::~X11OverlaySurface() {
    stopFollowing();
    window_->setCycleCarrier(nullptr, nullptr);
    deferredRaise_.stop();
    watcher_.setWatchingStacking(false);
    window_->unmap();
}

QRectF X11OverlaySurface::frame() const {
    if (following_) {
        if (const std::optional<QPoint> pointer = follower_.placedPointer()) {
            return followedFrame(*pointer);
        }
    }
    return frame_;
}

void X11OverlaySurface::setFrame(const QRectF& frame, bool) {
    if (following_ && frame.size() == frame_.size()) {
        // Usually the follower has put the window there already, from the same pointer
        // position. Otherwise a program moved the pointer, or the follower has moved on since
        // this frame's sample: it reads the pointer again rather than going back to the frame.
        frame_ = frame;
        const std::optional<QRect> geometry =
            overlayWindowGeometry(following_->coordinates.toDesktop(frame));
        const std::optional<QRect> placed = follower_.placedGeometry();
        if (geometry && (!placed || placed->topLeft() != geometry->topLeft())) {
            follower_.resample();
        }
        watcher_.batchEventsWhileBusy();
        return;
    }
    stopFollowing();
    // The content is redrawn whenever its size changes, asked or not: a view drawn for
    // another size would show stretched or cut.
    frame_ = frame;
    applyFrame();
}

void X11OverlaySurface::setAlpha(double alpha) {
    alpha_ = alpha;
    window_->setAlpha(alpha);
}

void X11OverlaySurface::orderFront() {
    orderedFront_ = true;
    if (!placeable_) return;
    if (window_->isVisible()) {
        raiseNow();
    } else {
        showWindow();
    }
}

void X11OverlaySurface::orderOut() {
    stopFollowing();
    orderedFront_ = false;
    deferredRaise_.stop();
    watcher_.setWatchingStacking(false);
    window_->unmap();
}

void X11OverlaySurface::installContent(std::unique_ptr<OverlayContent> content) {
    if (content) content->setSize(overlayContentSize(frame_.size()));
    window_->setView(std::move(content));
}

void X11OverlaySurface::invalidateShadow() {
    window_->invalidateShape();
}

void X11OverlaySurface::setFollowsPointer(std::optional<QPointF> offset) {
    // A new primary screen or scale moves the engine's coordinates under the follower.
    if (!offset) {
        stopFollowing();
    } else if (!following_ || following_->offset != *offset ||
               following_->coordinates != desktopCoordinates()) {
        stopFollowing();
        startFollowing(*offset);
    }
}

std::optional<QPointF> X11OverlaySurface::takeFollowedPointer() {
    if (!following_) return std::nullopt;
    const std::optional<QPoint> position = follower_.takeFollowedPosition();
    if (!position) return std::nullopt;
    return following_->coordinates.toEngine(QPointF(*position));
}

std::optional<Duration> X11OverlaySurface::sinceFollowedMotion() const {
    if (!following_) return std::nullopt;
    const std::optional<PointerFollower::Clock::duration> since = follower_.sinceFollowedMotion();
    if (!since) return std::nullopt;
    return std::chrono::duration<double>(*since).count();
}

void X11OverlaySurface::setFollowsProgramMoves(std::optional<Duration> checkPeriod) {
    std::optional<std::chrono::milliseconds> period;
    if (checkPeriod) {
        period = std::chrono::milliseconds(std::llround(std::ceil(*checkPeriod * 1000.0 - 1e-6)));
    }
    follower_.checkForProgramMoves(period);
}

bool X11OverlaySurface::holdSampling(std::function<void(Duration sinceFollowedMotion)> handBack) {
    if (!following_) return false;
    // Called on the follower's thread, or in stop(); the window, which outlives the follower,
    // carries the call to the event loop.
    return follower_.holdSampling([window = window_.get(), handBack = std::move(handBack)](
                                      PointerFollower::Clock::duration since) {
        const Duration seconds = since == PointerFollower::Clock::duration::max()
                                     ? kDistantFuture
                                     : std::chrono::duration<double>(since).count();
        QMetaObject::invokeMethod(
            window, [handBack, seconds] { handBack(seconds); }, Qt::QueuedConnection);
    });
}

void X11OverlaySurface::startFollowing(QPointF offset) {
    if (!follower_.isAvailable() || !orderedFront_ || !placeable_) return;
    following_ = Following{offset, desktopCoordinates()};
    const QSizeF size = frame_.size();
    follower_.start(
        xcb_window_t(window_->winId()),
        // Computed as applyFrame() would for the engine's frame at that pointer.
        [offset, size, coordinates = following_->coordinates](QPoint rootPosition) {
            const QPointF pointer = coordinates.toEngine(QPointF(rootPosition));
            return overlayWindowGeometry(coordinates.toDesktop(QRectF(pointer + offset, size)));
        },
        window_->placedGeometry());
    // The follower's moves come between the engine's frames, which keep the batch going.
    watcher_.batchEventsWhileBusy();
}

void X11OverlaySurface::stopFollowing() {
    if (!following_) return;
    window_->takeBackAnimation();
    follower_.stop();
    if (const std::optional<QPoint> pointer = follower_.placedPointer()) {
        frame_ = followedFrame(*pointer);
    }
    if (const std::optional<QRect> placed = follower_.placedGeometry()) {
        window_->notePlacedElsewhere(*placed);
    }
    following_.reset();
}

QRectF X11OverlaySurface::followedFrame(QPoint rootPosition) const {
    const QPointF pointer = following_->coordinates.toEngine(QPointF(rootPosition));
    return {pointer + following_->offset, frame_.size()};
}

void X11OverlaySurface::applyFrame() {
    const QRectF desktopFrame = desktopCoordinates().toDesktop(frame_);
    const std::optional<QRect> geometry = overlayWindowGeometry(desktopFrame);
    placeable_ = geometry.has_value();
    if (!placeable_) {
        window_->unmap();
        return;
    }
    if (orderedFront_) watcher_.batchEventsWhileBusy();
    window_->place(*geometry, overlayContentSize(frame_.size()));
    if (orderedFront_ && !window_->isVisible()) showWindow();
}

void X11OverlaySurface::showWindow() {
    window_->map();
    watcher_.setWatchingStacking(true);
}

// The window is made anew for the other visual: placed again, shown again if it was, and
// followed again if it was.
void X11OverlaySurface::setCompositing(bool compositing) {
    const std::optional<Following> following = following_;
    stopFollowing();
    window_->setCompositing(compositing);
    applyFrame();
    if (following) startFollowing(following->offset);
}

void X11OverlaySurface::batchOwnMoves() {
    if (lastOwnMove_.isValid() && lastOwnMove_.elapsed() < kQuickOwnMovesMs) {
        watcher_.batchEventsWhileBusy();
    }
    lastOwnMove_.start();
}

void X11OverlaySurface::raiseIfCovered(quint32 window, bool covers) {
    if (!covers || !orderedFront_ || window == quint32(window_->winId())) return;
    if (!lastEventRaise_.isValid() || lastEventRaise_.elapsed() >= kMinEventRaiseIntervalMs) {
        lastEventRaise_.start();
        raiseNow();
    } else if (!deferredRaise_.isActive()) {
        deferredRaise_.start(kMinEventRaiseIntervalMs - int(lastEventRaise_.elapsed()));
    }
}

void X11OverlaySurface::raiseNow() {
    if (!orderedFront_ || !window_->isVisible()) return;
    window_->raise();
    window_->sendRequests();
}

}  // namespace spotlark
