#include "platform/x11/OverlayWindow.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>

#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/x11/OpaqueShape.h"
#include "platform/x11/ServerPictures.h"

namespace spotlark {
namespace {

const QByteArray kTitle = QByteArrayLiteral("Spotlark Overlay");
// WM_CLASS holds the instance and the class name, each ending in a NUL byte.
const QByteArray kWindowClass = QByteArrayLiteral("spotlark\0Spotlark\0");
// A view that repeats its pictures (the halo's 20) keeps them all; past this many (after the
// accent colour changed, say) the old ones go.
constexpr int kMostKeptPictures = 24;

xcb_atom_t internAtom(xcb_connection_t* c, const QByteArray& name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Alpha only while a compositor runs. Without one the X server shows an ARGB window on a
// screen of the root's depth by giving it a pixmap of its own, which it composites onto the
// screen after every move and every change: each move costs it about a third more. The
// shape does the cutting then, and the alpha would be thrown away anyway.
QSurfaceFormat surfaceFormat(bool compositing) {
    QSurfaceFormat format;
    format.setAlphaBufferSize(compositing ? 8 : 0);
    return format;
}

}  // namespace

OverlayWindow::OverlayWindow(bool compositing) : compositing_(compositing) {
    // ToolTip and the bypass hint make the window override-redirect: no window manager
    // decorates, moves, focuses or hides it, and it shows on every workspace.
    setFlags(Qt::ToolTip | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
             Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
             Qt::WindowStaysOnTopHint);
    setSurfaceType(QSurface::RasterSurface);
    setFormat(surfaceFormat(compositing));
    setTitle(QString::fromLatin1(kTitle));
    create();
}

OverlayWindow::~OverlayWindow() {
    takeBackAnimation();
    if (view_) {
        disconnect(view_.get(), nullptr, this, nullptr);
        view_->moveToWindow(nullptr);
    }
    pictures_.reset();
    destroy();
    sendRequests();
}

void OverlayWindow::setView(std::unique_ptr<OverlayContent> view) {
    takeBackAnimation();
    if (view_) {
        disconnect(view_.get(), nullptr, this, nullptr);
        view_->moveToWindow(nullptr);
    }
    view_ = std::move(view);
    forgetPictures(Spare::Nothing);
    if (view_) {
        view_->setOnScreen(isVisible());
        connect(view_.get(), &OverlayContent::needsDisplay, this, [this] {
            takeBackAnimation();
            contentDirty_ = true;
            scheduleRender();
        });
        view_->setAntialiased(compositing_);
        view_->moveToWindow(this);
    }
    contentDirty_ = true;
    scheduleRender();
}

void OverlayWindow::place(const QRect& geometry, const QSizeF& viewSize) {
    if (geometry.size() != windowSize_) takeBackAnimation();
    if (view_ && view_->bounds().size() != viewSize) {
        view_->setSize(viewSize);
        forgetPictures(Spare::RevealPicture);
    }
    if (geometry == placed_) {
        if (contentDirty_ && isVisible()) renderNow();
        return;
    }
    std::uint16_t mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    std::uint32_t values[4] = {std::uint32_t(geometry.x()), std::uint32_t(geometry.y()),
                               std::uint32_t(geometry.width()), std::uint32_t(geometry.height())};
    if (geometry.size() != windowSize_) {
        windowSize_ = geometry.size();
        contentDirty_ = true;
        forgetPictures(Spare::RevealPicture);
        mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    }
    placed_ = geometry;
    // On Qt's connection, so that the new size reaches the server before the content drawn
    // for it.
    if (xcb_connection_t* c = connection()) {
        xcb_configure_window(c, xcb_window_t(winId()), mask, values);
    }
    if (contentDirty_ && isVisible()) renderNow();
    sendRequests();
}

// Drawn and shaped first, so that it never shows unshaped for a moment, and raised before it
// is mapped, so that it shows above every other window at once. Mapped by a request of our
// own: Qt's show() first reads the window's _NET_WM_STATE, a round trip of about half a
// millisecond that this override-redirect window has no use for, and its map then changes
// nothing.
void OverlayWindow::map() {
    renderNow();
    if (xcb_connection_t* c = connection()) {
        const auto window = xcb_window_t(winId());
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_map_window(c, window);
        xcb_flush(c);
    }
    setVisible(true);
}

// Qt has to see the unmap to know the window is no longer exposed. The server's memory for
// the pictures goes back while nothing is shown, the one the window holds as its background
// too, all but the picture the next reveal most likely shows.
void OverlayWindow::unmap() {
    takeBackAnimation();
    setQtEventsWhileMapped(true);
    setVisible(false);
    forgetPictures(Spare::RevealPicture);
    if (xcb_connection_t* c = connection(); c && handle()) {
        const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(c, xcb_window_t(winId()), XCB_CW_BACK_PIXMAP, &none);
    }
    contentDirty_ = true;
    sendRequests();
}

void OverlayWindow::setAlpha(double alpha) {
    alpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    takeBackAnimation();
    const bool visibilityChanged = (alpha > 0.0) != (alpha_ > 0.0);
    alpha_ = alpha;
    // A compositor shows the content faded by the alpha; without one only the shape changes.
    if (compositing_) contentDirty_ = true;
    if (visibilityChanged) shapeDirty_ = true;
    if (compositing_ || visibilityChanged) scheduleRender();
}

void OverlayWindow::setCompositing(bool compositing) {
    if (compositing == compositing_) return;
    takeBackAnimation();
    compositing_ = compositing;
    if (view_) view_->setAntialiased(compositing);
    unmap();
    destroy();
    setFormat(surfaceFormat(compositing));
    create();
}

void OverlayWindow::invalidateShape() {
    takeBackAnimation();
    shapeDirty_ = true;
    scheduleRender();
}

void OverlayWindow::renderNow() {
    xcb_connection_t* c = connection();
    if (!c || windowSize_.isEmpty()) return;
    if (contentDirty_) showContent(c);
    if (shapeDirty_) applyShape(c);
    sendRequests();
    offerCycle();
}

void OverlayWindow::setCycleCarrier(std::function<bool(const CarriedCycle&)> carry,
                                    std::function<std::optional<int>()> takeBack) {
    takeBackAnimation();
    carryCycle_ = std::move(carry);
    takeBackCycle_ = std::move(takeBack);
}

// Only a window that shows its view as it is, unfaded, and keeps the whole cycle.
void OverlayWindow::offerCycle() {
    if (carriedCycle_ || !carryCycle_ || !view_ || !pictures_ || !isVisible()) return;
    if (contentDirty_ || shapeDirty_ || alpha_ < 1.0 || !keptPictureKey()) return;
    const std::optional<OverlayContent::PictureCycle> cycle = view_->pictureCycle();
    if (!cycle || cycle->keys.empty()) return;
    CarriedCycle carried{{}, !compositing_, cycle->tickPeriod};
    for (const QByteArray& key : cycle->keys) {
        const ServerPicture* picture = pictures_->find(keptPictureName(key));
        if (!picture) return;
        carried.pictures.push_back(picture);
    }
    if (!carryCycle_(carried)) return;
    carriedCycle_ = std::move(carried);
    view_->setAnimationCarried(true);
}

// The view catches up with the ticks it missed and asks to be drawn, which is this window's
// own business again.
void OverlayWindow::takeBackAnimation() {
    if (!carriedCycle_) return;
    const std::optional<int> shown = takeBackCycle_();
    if (shown && *shown >= 0 && *shown < int(carriedCycle_->pictures.size())) {
        shownShape_ = carriedCycle_->pictures[std::size_t(*shown)]->shape;
    }
    carriedCycle_.reset();
    if (view_) view_->setAnimationCarried(false);
}

void OverlayWindow::sendRequests() {
    if (xcb_connection_t* c = connection()) xcb_flush(c);
}

// Once Qt knows the window is mapped, it has no use for the ConfigureNotify of every move: it
// would answer each with a round trip of its own and a geometry change on the main thread.
// Nor for the Expose of every new shape: the server paints exposed pixels from the background.
void OverlayWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed()) return;
    setQtEventsWhileMapped(false);
    renderNow();
}

bool OverlayWindow::event(QEvent* event) {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        setNativeProperties();
        shapeDirty_ = true;
    }
    // A hidden window is not drawn, and its view need not animate.
    if (view_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        view_->setOnScreen(event->type() == QEvent::Show);
    }
    // Qt maps the window after this event: with its background set first, the server paints
    // it as it maps it.
    if (event->type() == QEvent::Show) renderNow();
    return QWindow::event(event);
}

// A window that is not shown is not drawn: it is drawn when it is shown again.
void OverlayWindow::scheduleRender() {
    if (renderScheduled_ || !isVisible()) return;
    renderScheduled_ = true;
    // Queued rather than through requestUpdate(), which waits 5 ms, most of a 120 Hz frame.
    QMetaObject::invokeMethod(
        this,
        [this] {
            renderScheduled_ = false;
            renderNow();
        },
        Qt::QueuedConnection);
}

// The content becomes the window's background: the server paints the window from it now and
// at every later exposure. A background pixmap may be freed at once; the window keeps it.
void OverlayWindow::showContent(xcb_connection_t* c) {
    takeBackAnimation();
    contentDirty_ = false;
    if (!pictures_ || picturesRatio_ != devicePixelRatio()) {
        pictures_ = std::make_unique<ServerPictures>(c, xcb_window_t(winId()), depth_);
        picturesRatio_ = devicePixelRatio();
    }
    const std::optional<QByteArray> key = keptPictureKey();
    // Drawn before the window is mapped: the picture a reveal shows. A view that cycles
    // through pictures shows another at its next reveal.
    if (!isVisible()) {
        revealPictureKey_ = key && !view_->pictureCycle() ? *key : QByteArray();
    }
    const ServerPicture* kept = key ? pictures_->find(*key) : nullptr;
    ServerPicture once;
    if (!kept) {
        renderContent();
        if (key && pictures_->count() >= kMostKeptPictures) pictures_->clear();
        if (key) {
            kept = &pictures_->keep(*key, content_, opaqueRuns_);
        } else {
            once = pictures_->once(content_, opaqueRuns_);
        }
    }
    const ServerPicture& picture = kept ? *kept : once;
    const auto window = xcb_window_t(winId());
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &picture.pixmap);
    if (!compositing_ && !sameRectangles(shownShape_, picture.shape)) {
        shownShape_ = picture.shape;
        shapeDirty_ = true;
    }
    // Shaped first, so that the pixels the new shape adds are painted once, below.
    if (shapeDirty_) applyShape(c);
    xcb_clear_area(c, 0, window, 0, 0, 0, 0);
    if (!kept) pictures_->free(once);
}

// A faded picture is not kept: the fade passes through it once.
std::optional<QByteArray> OverlayWindow::keptPictureKey() const {
    if (!view_ || (compositing_ && alpha_ < 1.0)) return std::nullopt;
    const std::optional<QByteArray> key = view_->pictureKey();
    if (!key) return std::nullopt;
    return keptPictureName(*key);
}

// The view names its pictures at one size; the sizes make a picture spared across a resize
// one that is never shown at another.
QByteArray OverlayWindow::keptPictureName(const QByteArray& viewKey) const {
    const QSizeF viewSize = view_ ? view_->bounds().size() : QSizeF();
    return viewKey + ' ' + QByteArray::number(viewSize.width(), 'g', 17) + ' ' +
           QByteArray::number(viewSize.height(), 'g', 17) + ' ' +
           QByteArray::number(windowSize_.width()) + ' ' + QByteArray::number(windowSize_.height());
}

void OverlayWindow::renderContent() {
    const qreal ratio = devicePixelRatio();
    const QSize pixels = windowSize_;
    if (content_.size() != pixels || content_.devicePixelRatio() != ratio) {
        content_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        content_.setDevicePixelRatio(ratio);
    }
    content_.fill(Qt::transparent);
    if (view_ && !content_.isNull()) {
        QPainter painter(&content_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(view_->bounds());
        view_->draw(painter);
    }
    if (compositing_) {
        opaqueRuns_.clear();
        if (alpha_ < 1.0 && !content_.isNull()) {
            // The whole picture fades, not each of its strokes.
            QImage faded(content_.size(), QImage::Format_ARGB32_Premultiplied);
            faded.setDevicePixelRatio(ratio);
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setOpacity(alpha_);
            painter.drawImage(0, 0, content_);
            painter.end();
            content_ = std::move(faded);
        }
    } else {
        opaqueRuns_ = makeOpaqueShape(content_);
    }
}

void OverlayWindow::applyShape(xcb_connection_t* c) {
    shapeDirty_ = false;
    const auto window = xcb_window_t(winId());
    if (compositing_) {
        // No bounding shape: the compositor blends every pixel by its alpha.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
        return;
    }
    // An empty list is an empty shape: nothing of the window shows. The runs come row by row,
    // left to right, one pixel high: bands sorted as the server keeps them.
    const bool shown = alpha_ > 0.0;
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                         window, 0, 0, shown ? std::uint32_t(shownShape_.size()) : 0,
                         shown ? shownShape_.data() : nullptr);
}

// The pictures of a resize or of a hide are not shown again, but a still view revealed at the
// size it had at its last reveal shows the same picture again: sparing it, the reveal draws
// and sends nothing before the window is mapped.
void OverlayWindow::forgetPictures(Spare spare) {
    takeBackAnimation();
    if (!pictures_) return;
    if (spare == Spare::RevealPicture && !revealPictureKey_.isEmpty()) {
        pictures_->clearExcept(revealPictureKey_);
    } else {
        pictures_->clear();
        revealPictureKey_.clear();
    }
}

void OverlayWindow::setNativeProperties() {
    takeBackAnimation();
    xcb_connection_t* c = connection();
    if (!c) return;
    const auto window = xcb_window_t(winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        std::uint32_t(kWindowClass.size()), kWindowClass.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(kTitle.size()), kTitle.constData());
    // A compositor that draws drop shadows would put one around the whole window, a box
    // around the arrow or the ring. picom and its forks skip a window whose _COMPTON_SHADOW
    // is 0, whatever their configuration. The window type is for the others and for common
    // configurations, which leave drag-and-drop icons (what this window is like: a picture
    // that follows the pointer) unshadowed but shadow tooltips, the type Qt would give it.
    const std::uint32_t noShadow = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, internAtom(c, "_COMPTON_SHADOW"),
                        XCB_ATOM_CARDINAL, 32, 1, &noShadow);
    const xcb_atom_t dndType = internAtom(c, "_NET_WM_WINDOW_TYPE_DND");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, internAtom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dndType);
    // Qt does the same for a window transparent for input; set here so it cannot be lost.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         window, 0, 0, 0, nullptr);
    auto* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    qtEventMask_ = attributes ? attributes->your_event_mask : 0;
    std::free(attributes);
    qtEventsQuiet_ = false;
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    depth_ = geometry ? geometry->depth : 24;
    std::free(geometry);
    pictures_.reset();
    contentDirty_ = true;
    placed_ = QRect();
    windowSize_ = QSize();
}

void OverlayWindow::setQtEventsWhileMapped(bool all) {
    xcb_connection_t* c = connection();
    if (!c || qtEventMask_ == 0 || qtEventsQuiet_ == !all) return;
    qtEventsQuiet_ = !all;
    const std::uint32_t mask = all ? qtEventMask_
                                   : qtEventMask_ & ~std::uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                                                   XCB_EVENT_MASK_EXPOSURE);
    xcb_change_window_attributes(c, xcb_window_t(winId()), XCB_CW_EVENT_MASK, &mask);
}

xcb_connection_t* OverlayWindow::connection() const {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace spotlark
