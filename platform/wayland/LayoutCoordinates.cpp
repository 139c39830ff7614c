/*
 * Without a primary screen the empty rectangle puts the origin at zero, and only y's sign changes.
 */
#include "platform/wayland/LayoutCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

namespace spotlark {

LayoutCoordinates LayoutCoordinates::current() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return LayoutCoordinates(primary ? QRectF(primary->geometry()) : QRectF());
}

}  // namespace spotlark
