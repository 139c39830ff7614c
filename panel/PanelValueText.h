#pragma once

#include <QString>

namespace spotlark {

// The value texts beside the panel's sliders. A stored value can be anything a hand-edited
// preferences file holds; one without a sensible number to show (not a number, infinite, or
// beyond the 64-bit integer range) shows as kNoValueText instead.
inline constexpr char16_t kNoValueText[] = u"\u2014";

QString sizeValueText(double scale);              // 3.0 -> "300%", 2.999 -> "299%"
QString movementThresholdValueText(double points);  // 350 -> "350px"
QString cooldownValueText(double seconds);        // 15 -> "15.0s", 2.5 -> "2.5s"

}  // namespace spotlark
