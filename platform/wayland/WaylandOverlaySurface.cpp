#include "platform/wayland/WaylandOverlaySurface.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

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
                     [this](QPointF position, double age) { handlePointerMoved(position, age); });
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
        bridge_.setListening(CompositorBridge::Listener::overlay, true);
    }
    sendState();
}

std::optional<QPointF> WaylandOverlaySurface::takeFollowedPointer() {
    return std::exchange(followedPointer_, std::nullopt);
}

std::optional<Duration> WaylandOverlaySurface::sinceFollowedMotion() const {
    if (!offset_ || !sinceFollowed_.isValid()) return std::nullopt;
    return double(sinceFollowed_.nsecsElapsed()) / 1e9 + followedAge_;
}

void WaylandOverlaySurface::handlePointerMoved(QPointF layoutPosition, double age) {
    if (!offset_) return;
    const QPointF pointer = LayoutCoordinates::current().toEngine(layoutPosition);
    if (lastFollowed_ == pointer) return;
    lastFollowed_ = pointer;
    followedPointer_ = pointer;
    sinceFollowed_.start();
    // The plugin sends a report at most one interval after the motion it tells of; one that
    // is older was held up on the way, by a busy compositor or a busy Spotlark, and so may be
    // the report that follows it. Counting the motion from one interval before it arrived
    // keeps such delays from making a pause look longer than the overlay's rest.
    followedAge_ = std::min(age, bridge_.reportInterval());
}

void WaylandOverlaySurface::stopFollowing() {
    if (!offset_) return;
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
