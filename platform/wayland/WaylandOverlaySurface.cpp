#include "platform/wayland/WaylandOverlaySurface.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "platform/wayland/CompositorBridge.h"
#include "platform/wayland/LayoutCoordinates.h"
#include "platform/wayland/ContentPictures.h"

namespace spotlark {
namespace {

// The pictures are drawn for the sharpest output, and scaled down on the others.
double largestOutputScale() {
    double scale = 1.0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        scale = std::max(scale, screen->devicePixelRatio());
    }
    return scale;
}

}  // namespace

WaylandOverlaySurface::WaylandOverlaySurface(CompositorBridge& bridge) : bridge_(bridge) {
    QObject::connect(&bridge_, &CompositorBridge::pointerMoved, &receiver_,
                     [this](QPointF position, double age, bool resting) {
                         handlePointerMoved(position, age, resting);
                     });
    // A plugin gone reports no rest: the engine's samples take over again.
    QObject::connect(&bridge_, &CompositorBridge::connectedChanged, &receiver_,
                     [this](bool connected) {
                         if (!connected) handBackSampling();
                     });
    // An output added, removed or rescaled may want sharper or smaller pictures.
    QObject::connect(qApp, &QGuiApplication::screenAdded, &receiver_, [this] { renderPictures(); });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, &receiver_,
                     [this] { renderPictures(); });
}

WaylandOverlaySurface::~WaylandOverlaySurface() {
    stopFollowing();
    bridge_.setOverlay({});
}

QRectF WaylandOverlaySurface::frame() const {
    if (offset_ && lastFollowed_) return {*lastFollowed_ + *offset_, frame_.size()};
    return frame_;
}

void WaylandOverlaySurface::setFrame(const QRectF& frame, bool) {
    // Following, the plugin keeps the overlay on its own cursor; the engine's frame of the
    // same size only says where its sample found the pointer.
    if (offset_ && frame.size() != frame_.size()) stopFollowing();
    frame_ = frame;
    sendState();
}

void WaylandOverlaySurface::setAlpha(double alpha) {
    alpha_ = alpha;
    sendState();
}

void WaylandOverlaySurface::orderFront() {
    orderedFront_ = true;
    sendState();
}

void WaylandOverlaySurface::orderOut() {
    stopFollowing();
    orderedFront_ = false;
    sendState();
}

void WaylandOverlaySurface::installContent(std::unique_ptr<OverlayContent> content) {
    content_ = std::move(content);
    picturedSize_ = {};
    renderPictures();
}

void WaylandOverlaySurface::renderPictures() {
    if (!content_) return;
    const double scale = largestOutputScale();
    if (picturedSize_ == frame_.size() && picturedScale_ == scale) return;
    picturedSize_ = frame_.size();
    picturedScale_ = scale;
    bridge_.setPictures(renderContentPictures(*content_, frame_.size(), scale));
}

void WaylandOverlaySurface::setFollowsPointer(std::optional<QPointF> offset) {
    if (offset == offset_) return;
    if (!offset) {
        stopFollowing();
    } else {
        offset_ = offset;
        followedPointer_.reset();
        // The plugin reports the pointer once as listening starts: where it already was is no
        // motion.
        lastFollowed_.reset();
        if (bridge_.isPointerCurrent()) {
            lastFollowed_ = LayoutCoordinates::current().toEngine(*bridge_.pointer());
        }
        // Following starts as the pointer moves; it rests once the plugin says so.
        moving_ = true;
        movedSinceRest_ = false;
        bridge_.setListening(CompositorBridge::Listener::overlay, true);
    }
    sendState();
}

// Moving untold, the pointer is past where it started, and the last place known is what a sample
// compares with, until the rest's report says where it stopped.
std::optional<QPointF> WaylandOverlaySurface::takeFollowedPointer() {
    if (isMovingUntold()) return lastFollowed_;
    return std::exchange(followedPointer_, std::nullopt);
}

std::optional<Duration> WaylandOverlaySurface::sinceFollowedMotion() const {
    if (!offset_) return std::nullopt;
    // Had the pointer been still for the interval, the plugin would have said so.
    if (isMovingUntold()) return bridge_.reportInterval();
    if (!sinceFollowed_.isValid()) return std::nullopt;
    return double(sinceFollowed_.nsecsElapsed()) / 1e9 + followedAge_;
}

bool WaylandOverlaySurface::isMovingUntold() const {
    return offset_ && moving_ && bridge_.isConnected() && !bridge_.reportsEveryMotion();
}

// The plugin keeps the overlay on the pointer by itself and tells when the pointer rests: until
// then the engine has nothing to look at.
bool WaylandOverlaySurface::holdSampling(std::function<void(Duration)> handBack) {
    if (!offset_ || !moving_ || !bridge_.isConnected()) return false;
    handBack_ = std::move(handBack);
    return true;
}

// The engine takes sampling back from the event loop, never inside its own call that stopped
// following.
void WaylandOverlaySurface::handBackSampling() {
    if (!handBack_) return;
    const Duration since =
        sinceFollowedMotion().value_or(std::numeric_limits<Duration>::infinity());
    QTimer::singleShot(0, &receiver_,
                       [handBack = std::exchange(handBack_, nullptr), since] { handBack(since); });
}

void WaylandOverlaySurface::handlePointerMoved(QPointF layoutPosition, double age,
                                               bool resting) {
    if (!offset_) return;
    const QPointF pointer = LayoutCoordinates::current().toEngine(layoutPosition);
    const bool moved = lastFollowed_ != pointer;
    moving_ = !resting;
    // A rest after motion tells when the pointer last moved, wherever it stopped: it may have
    // come back to where it started. Otherwise the same position again is no motion.
    if (moved || (resting && movedSinceRest_)) {
        lastFollowed_ = pointer;
        followedPointer_ = pointer;
        sinceFollowed_.start();
        // A rest's age is exact: the plugin sends it once the pointer has been still for the
        // interval, and time on the way only makes the motion seem later. Other reports go
        // out at most one interval after the motion they tell of; one that is older was held
        // up on the way, by a busy compositor or a busy Spotlark, and so may be the report
        // that follows it. Counting the motion from one interval before it arrived keeps such
        // delays from making a pause look longer than the overlay's rest.
        followedAge_ = resting ? age : std::min(age, bridge_.reportInterval());
    }
    movedSinceRest_ = !resting && (moved || movedSinceRest_);
    if (resting) handBackSampling();
}

void WaylandOverlaySurface::stopFollowing() {
    if (!offset_) return;
    // Moving untold, only the plugin knows where the pointer, and so the overlay, is now.
    if (isMovingUntold()) {
        if (const std::optional<QPointF> pointer = bridge_.pointer()) {
            lastFollowed_ = LayoutCoordinates::current().toEngine(*pointer);
        }
    }
    handBackSampling();
    // The overlay stays where following put it: what comes next (a shrink into the pointer)
    // starts there, not where the engine last placed it itself.
    frame_ = frame();
    offset_.reset();
    lastFollowed_.reset();
    followedPointer_.reset();
    sinceFollowed_.invalidate();
    bridge_.setListening(CompositorBridge::Listener::overlay, false);
}

void WaylandOverlaySurface::sendState() {
    const QRectF layout = LayoutCoordinates::current().toLayout(frame_);
    CompositorBridge::Overlay overlay;
    overlay.visible = orderedFront_;
    overlay.size = frame_.size();
    overlay.opacity = alpha_;
    if (offset_) {
        // The engine's offset is to the frame's bottom-left corner, y up; the plugin's to the
        // top-left corner, y down.
        overlay.followsPointer = true;
        overlay.origin = {offset_->x(), -(offset_->y() + frame_.height())};
    } else {
        overlay.origin = layout.topLeft();
    }
    bridge_.setOverlay(overlay);
}

}  // namespace spotlark
