/*
 * Works out positions by plain arithmetic on the rectangles passed in, with no state between
 * calls. Each position starts as a wish and is then clamped on each axis separately. The clamp
 * comes last, so staying inside the area wins over the gap and the centring.
 */
#include "panel/PanelPlacement.h"

#include <algorithm>
#include <limits>

namespace spotlark {
namespace {

constexpr int kGap = 4;

// Zero inside the area. right() is the last pixel: with x from 0 to 1919, a point at 2000 is 81
// away.
long long squaredDistance(const QRect& area, const QPoint& point) {
    const long long dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const long long dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return dx * dx + dy * dy;
}

// On a tie the earlier screen wins; an empty list gives null. The result points into the caller's
// list.
const ScreenArea* screenFor(const QPoint& point, const QList<ScreenArea>& screens) {
    const ScreenArea* nearest = nullptr;
    long long best = std::numeric_limits<long long>::max();
    for (const ScreenArea& screen : screens) {
        const long long distance = squaredDistance(screen.geometry, point);
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    return nearest;
}

// The max comes last, so what is too long starts at the area's beginning: 2000 long in 0 to 1920
// gives -80, then 0.
int clampInto(int start, int length, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}  // namespace

QPoint panelPosition(const QRect& anchor, const QSize& panel, const QList<ScreenArea>& screens) {
    const QPoint centre(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height() / 2);
    const ScreenArea* screen = screenFor(centre, screens);
    if (!screen) return anchor.topLeft();

    const bool upperHalf = centre.y() < screen->geometry.y() + screen->geometry.height() / 2;
    const int y =
        upperHalf ? anchor.y() + anchor.height() + kGap : anchor.y() - kGap - panel.height();
    const int x = centre.x() - panel.width() / 2;
    const QRect& area = screen->available.isValid() ? screen->available : screen->geometry;
    return {clampInto(x, panel.width(), area.x(), area.width()),
            clampInto(y, panel.height(), area.y(), area.height())};
}

QPoint popoverPosition(const QRect& button, const QSize& popover, const QRect& available) {
    const int below = button.y() + button.height();
    const int roomBelow = available.y() + available.height() - below;
    const int roomAbove = button.y() - available.y();
    // With 100 below, 300 above and a height of 200 it goes above; with 100 below and 80 above it
    // stays below, and the clamp pulls it up over the button.
    const bool above = roomBelow < popover.height() && roomAbove > roomBelow;
    const int y = above ? button.y() - popover.height() : below;
    const int x = button.x() + (button.width() - popover.width()) / 2;
    return {clampInto(x, popover.width(), available.x(), available.width()),
            clampInto(y, popover.height(), available.y(), available.height())};
}

QRect keptInside(const QRect& window, const QRect& available) {
    return {clampInto(window.x(), window.width(), available.x(), available.width()),
            clampInto(window.y(), window.height(), available.y(), available.height()),
            window.width(), window.height()};
}

}  // namespace spotlark
