#include "platform/x11/OverlayWindow.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>

#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/x11/OpaqueShape.h"

namespace spotlark {
namespace {

const QByteArray kTitle = QByteArrayLiteral("Spotlark Overlay");
// WM_CLASS holds the instance and the class name, each ending in a NUL byte.
const QByteArray kWindowClass = QByteArrayLiteral("spotlark\0Spotlark\0");

xcb_atom_t internAtom(xcb_connection_t* c, const QByteArray& name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

OverlayWindow::OverlayWindow() {
    // ToolTip and the bypass hint make the window override-redirect: no window manager
    // decorates, moves, focuses or hides it, and it shows on every workspace.
    setFlags(Qt::ToolTip | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
             Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
             Qt::WindowStaysOnTopHint);
    setSurfaceType(QSurface::RasterSurface);
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    setFormat(format);
    setTitle(QString::fromLatin1(kTitle));
    backingStore_ = std::make_unique<QBackingStore>(this);
    create();
    QCoreApplication::instance()->installNativeEventFilter(&exposeFilter_);
}

OverlayWindow::~OverlayWindow() {
    if (view_) {
        disconnect(view_.get(), nullptr, this, nullptr);
        view_->moveToWindow(nullptr);
    }
    backingStore_.reset();
    destroy();
    sendRequests();
}

void OverlayWindow::setView(std::unique_ptr<StyleView> view) {
    if (view_) {
        disconnect(view_.get(), nullptr, this, nullptr);
        view_->moveToWindow(nullptr);
    }
    view_ = std::move(view);
    if (view_) {
        view_->setOnScreen(isVisible());
        connect(view_.get(), &StyleView::needsDisplay, this, [this] {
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
    if (view_ && view_->bounds().size() != viewSize) view_->setSize(viewSize);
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

// Qt has to see the unmap to know the window is no longer exposed.
void OverlayWindow::unmap() {
    setStructureEventsToQt(true);
    setVisible(false);
    sendRequests();
}

void OverlayWindow::setAlpha(double alpha) {
    alpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    const bool visibilityChanged = (alpha > 0.0) != (alpha_ > 0.0);
    alpha_ = alpha;
    if (visibilityChanged) shapeDirty_ = true;
    if (compositing_ || visibilityChanged) scheduleRender();
}

void OverlayWindow::setCompositing(bool compositing) {
    if (compositing == compositing_) return;
    compositing_ = compositing;
    if (view_) view_->setAntialiased(compositing);
    contentDirty_ = true;
    shapeDirty_ = true;
    scheduleRender();
}

void OverlayWindow::invalidateShape() {
    shapeDirty_ = true;
    scheduleRender();
}

void OverlayWindow::renderNow() {
    if (contentDirty_) renderContent();
    if (shapeDirty_) applyShape();
    flush();
    sendRequests();
}

void OverlayWindow::sendRequests() {
    if (xcb_connection_t* c = connection()) xcb_flush(c);
}

// Once Qt knows the window is mapped, it has no use for the ConfigureNotify of every move: it
// would answer each with a round trip of its own and a geometry change on the main thread.
void OverlayWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed()) return;
    setStructureEventsToQt(false);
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
    } else {
        opaqueRuns_ = makeOpaqueShape(content_);
    }
    contentDirty_ = false;
    shapeDirty_ = true;
}

void OverlayWindow::applyShape() {
    shapeDirty_ = false;
    xcb_connection_t* c = connection();
    if (!c) return;
    const auto window = xcb_window_t(winId());
    if (compositing_) {
        // No bounding shape: the compositor blends every pixel by its alpha.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    if (alpha_ > 0.0) {
        rectangles.reserve(opaqueRuns_.size());
        for (const QRect& run : opaqueRuns_) {
            rectangles.push_back({std::int16_t(run.x()), std::int16_t(run.y()),
                                  std::uint16_t(run.width()), std::uint16_t(run.height())});
        }
    }
    // An empty list is an empty shape: nothing of the window shows.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         window, 0, 0, std::uint32_t(rectangles.size()), rectangles.data());
}

void OverlayWindow::flush() {
    if (!isExposed() || windowSize_.isEmpty()) return;
    // The backing store counts in logical pixels; at a fractional ratio it is the smallest
    // that covers the window, and the content image (at the same ratio) lands pixel for pixel.
    const qreal ratio = devicePixelRatio();
    const QSize logical(int(std::ceil(windowSize_.width() / ratio - 1e-9)),
                        int(std::ceil(windowSize_.height() / ratio - 1e-9)));
    const QRect area(QPoint(0, 0), logical);
    if (xcb_connection_t* c = connection()) putAfterRequest_ = xcb_no_operation(c).sequence;
    if (backingStore_->size() != logical) backingStore_->resize(logical);
    backingStore_->beginPaint(area);
    {
        QPainter painter(backingStore_->paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        if (compositing_) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(alpha_);
            painter.drawImage(0, 0, content_);
        } else if (alpha_ > 0.0) {
            painter.drawImage(0, 0, content_);
        }
    }
    backingStore_->endPaint();
    backingStore_->flush(area);
}

bool OverlayWindow::PaintedExposeFilter::nativeEventFilter(const QByteArray& eventType,
                                                          void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !window_.putAfterRequest_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_EXPOSE) return false;
    if (reinterpret_cast<const xcb_expose_event_t*>(event)->window != window_.winId()) {
        return false;
    }
    // libxcb widens each event's sequence number; the difference orders them across a wrap.
    return std::int32_t(event->full_sequence - *window_.putAfterRequest_) < 0;
}

void OverlayWindow::setNativeProperties() {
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
    structureEventsQuiet_ = false;
    placed_ = QRect();
}

void OverlayWindow::setStructureEventsToQt(bool wanted) {
    xcb_connection_t* c = connection();
    if (!c || qtEventMask_ == 0 || structureEventsQuiet_ == !wanted) return;
    structureEventsQuiet_ = !wanted;
    const std::uint32_t mask =
        wanted ? qtEventMask_ : qtEventMask_ & ~std::uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_change_window_attributes(c, xcb_window_t(winId()), XCB_CW_EVENT_MASK, &mask);
}

xcb_connection_t* OverlayWindow::connection() const {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace spotlark
