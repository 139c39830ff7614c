#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace spotlark {

struct ScreenArea {
    QRect geometry;   // the whole screen
    QRect available;  // without the desktop's panels and docks
};

// Where the panel's top-left corner goes. `anchor` is the tray icon's geometry when the tray
// tells it, otherwise an empty rectangle at the click (pointer) position. The panel opens below
// an anchor in the upper half of its screen and above one in the lower half, centred on it, and
// is then kept inside that screen's available area (the screen holding the anchor's centre, or
// the nearest one). With no screen at all the anchor's position is used as it is.
QPoint panelPosition(const QRect& anchor, const QSize& panel, const QList<ScreenArea>& screens);

// Where a popover's top-left corner goes for the button at `button`: centred below it, or
// above it where the room below on `available` (the button's screen without its panels) is too
// small and there is more above; then kept whole inside `available`.
QPoint popoverPosition(const QRect& button, const QSize& popover, const QRect& available);

// `window` moved the least to lie whole inside `available` (to its top-left where it is larger).
QRect keptInside(const QRect& window, const QRect& available);

}  // namespace spotlark
