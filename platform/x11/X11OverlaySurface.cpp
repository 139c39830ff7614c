#include "platform/x11/X11OverlaySurface.h"

#include "platform/x11/WindowGeometry.h"
#include "platform/x11/X11PointerSource.h"

namespace spotlark {
namespace {

constexpr int kMinEventRaiseIntervalMs = 100;

}  // namespace

X11OverlaySurface::X11OverlaySurface() : window_(std::make_unique<OverlayWindow>()) {
    window_->setCompositing(watcher_.isCompositing());
    QObject::connect(&watcher_, &RootWindowWatcher::compositingChanged, window_.get(),
                     [this](bool compositing) { window_->setCompositing(compositing); });
    QObject::connect(&watcher_, &RootWindowWatcher::windowMapped, window_.get(),
                     [this](quint32 window) { raiseIfCovered(window, true); });
    QObject::connect(&watcher_, &RootWindowWatcher::windowRaisedToTop, window_.get(),
                     [this](quint32 window) { raiseIfCovered(window, true); });
    // Whatever is restacked directly above our window covers it; a window restacked or moved
    // elsewhere leaves it where it was.
    QObject::connect(&watcher_, &RootWindowWatcher::windowRestacked, window_.get(),
                     [this](quint32 window, quint32 sibling) {
                         raiseIfCovered(window, sibling == quint32(window_->winId()));
                     });
    deferredRaise_.setSingleShot(true);
    QObject::connect(&deferredRaise_, &QTimer::timeout, window_.get(), [this] { raiseNow(); });
}

X11OverlaySurface::~X11OverlaySurface() {
    deferredRaise_.stop();
    watcher_.setWatchingStacking(false);
    window_->unmap();
}

void X11OverlaySurface::setFrame(const QRectF& frame, bool) {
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
    orderedFront_ = false;
    deferredRaise_.stop();
    watcher_.setWatchingStacking(false);
    window_->unmap();
}

void X11OverlaySurface::installContent(CursorStyle style) {
    window_->setView(makeStyleView(style, overlayContentSize(frame_.size())));
}

void X11OverlaySurface::invalidateShadow() {
    window_->invalidateShape();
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
    // Shape and content first, so the window never shows unshaped for a moment.
    window_->renderNow();
    window_->setVisible(true);
    watcher_.setWatchingStacking(true);
    raiseNow();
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
