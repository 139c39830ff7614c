#include "platform/x11/X11PointerSource.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "platform/x11/ScreenCoordinates.h"

namespace spotlark {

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
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenCoordinates(primary ? primary->geometry() : QRect()).toEngine(QPointF(QCursor::pos()));
}

// Qt's desktop coordinates are device pixels divided by the device pixel ratio, the same on
// every screen under X11.
QPointF engineFromRootPosition(QPoint rootPosition) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect geometry = primary ? primary->geometry() : QRect();
    const double ratio = primary ? primary->devicePixelRatio() : 1.0;
    return ScreenCoordinates(geometry).toEngine(QPointF(rootPosition) / ratio);
}

}  // namespace spotlark
