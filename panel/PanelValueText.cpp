#include "panel/PanelValueText.h"

#include <cmath>
#include <optional>

namespace spotlark {
namespace {

// The integer part, when it fits a signed 64-bit integer. 2^63 itself does not fit, and is the
// first double above the range; -2^63 does.
std::optional<long long> integerPart(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double truncated = std::trunc(value);
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (truncated >= kTwoTo63 || truncated < -kTwoTo63) return std::nullopt;
    return static_cast<long long>(truncated);
}

QString integerText(double value, const char* format) {
    const std::optional<long long> integer = integerPart(value);
    if (!integer) return QString::fromUtf16(kNoValueText);
    return QString::asprintf(format, *integer);
}

}  // namespace

QString sizeValueText(double scale) { return integerText(scale * 100.0, "%lld%%"); }

QString movementThresholdValueText(double points) { return integerText(points, "%lldpx"); }

// Printed with one decimal, so a value past the integer range would be a line of hundreds of
// digits; those show as the no-value text like the others.
QString cooldownValueText(double seconds) {
    if (!integerPart(seconds)) return QString::fromUtf16(kNoValueText);
    return QString::asprintf("%.1fs", seconds);
}

}  // namespace spotlark
