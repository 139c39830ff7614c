#include "platform/x11/X11PointerSource.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

namespace spotlark {
namespace {

// Qt keeps each screen's top-left corner in device pixels and divides only the size by the
// ratio, so a logical position is mapped back from the screen that holds it.
QPointF devicePixelsFromLogical(QPoint logical) {
    const QScreen* screen = QGuiApplication::screenAt(logical);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return QPointF(logical);
    const QPointF origin = screen->geometry().topLeft();
    return origin + (QPointF(logical) - origin) * screen->devicePixelRatio();
}

}  // namespace

X11PointerSource::X11PointerSource() = default;

QPointF X11PointerSource::position() {
    if (connection_.isValid()) {
        xcb_connection_t* c = connection_.get();
        auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_.root()), nullptr);
        if (reply) {
            const QPoint root(reply->root_x, reply->root_y);
            std::free(reply);
            return engineFromRootPosition(root);
        }
    }
    return desktopCoordinates().toEngine(devicePixelsFromLogical(QCursor::pos()));
}

QPointF engineFromRootPosition(QPoint rootPosition) {
    return desktopCoordinates().toEngine(QPointF(rootPosition));
}

// The primary screen's top-left corner is in device pixels already; its size is logical.
ScreenCoordinates desktopCoordinates() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return ScreenCoordinates(QRect());
    const double ratio = primary->devicePixelRatio();
    const QRect logical = primary->geometry();
    const QRect pixels(logical.topLeft(), QSize(int(std::lround(logical.width() * ratio)),
                                                int(std::lround(logical.height() * ratio))));
    return ScreenCoordinates(pixels, ratio);
}

}  // namespace spotlark
