#include "platform/x11/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace spotlark {
namespace {

// Window positions travel as 16-bit signed integers in the X protocol.
constexpr double kMinCoordinate = std::numeric_limits<std::int16_t>::min();
constexpr double kMaxCoordinate = std::numeric_limits<std::int16_t>::max();

double clampedSide(double side) {
    if (std::isnan(side)) return 0.0;
    return std::clamp(side, 0.0, double(kMaxOverlaySide));
}

double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

int windowSide(double origin, double side) {
    const double extent = roundHalfUp(origin + clampedSide(side)) - roundHalfUp(origin);
    return int(std::clamp(extent, 1.0, double(kMaxOverlaySide)));
}

double clampedOrigin(double origin) {
    return std::clamp(origin, kMinCoordinate, kMaxCoordinate);
}

}  // namespace

std::optional<QRect> overlayWindowGeometry(const QRectF& desktopFrame) {
    const double x = desktopFrame.x();
    const double y = desktopFrame.y();
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // A far-away origin is clamped before the size is added, so the size survives it.
    const double left = clampedOrigin(x);
    const double top = clampedOrigin(y);
    return QRect(int(roundHalfUp(left)), int(roundHalfUp(top)),
                 windowSide(left, desktopFrame.width()), windowSide(top, desktopFrame.height()));
}

QSizeF overlayContentSize(const QSizeF& frameSize) {
    return {clampedSide(frameSize.width()), clampedSide(frameSize.height())};
}

}  // namespace spotlark
