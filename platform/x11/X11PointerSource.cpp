#include "platform/x11/X11PointerSource.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/x11/ScreenCoordinates.h"

namespace spotlark {

QPointF X11PointerSource::position() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect primaryGeometry = primary ? primary->geometry() : QRect();
    return ScreenCoordinates(primaryGeometry).toEngine(QPointF(QCursor::pos()));
}

}  // namespace spotlark
