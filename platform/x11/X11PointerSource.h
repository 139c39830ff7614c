#pragma once

#include <QPoint>

#include "platform/PointerSource.h"
#include "platform/x11/ScreenCoordinates.h"
#include "platform/x11/XcbConnection.h"

namespace spotlark {

// The X server's pointer, asked anew on every call, in the engine's coordinates relative to
// the current primary screen. The query goes over a connection of our own: on Qt's, every
// reply would also wake Qt's event thread, 120 times a second while the overlay follows.
class X11PointerSource final : public PointerSource {
public:
    X11PointerSource();
    QPointF position() override;

private:
    XcbConnection connection_;
};

// A position on the root window, in device pixels, in the engine's coordinates.
QPointF engineFromRootPosition(QPoint rootPosition);

// The conversion between the engine's points and the root window's device pixels for the
// current primary screen and device pixel ratio.
ScreenCoordinates desktopCoordinates();

}  // namespace spotlark
