/*
 * Converts between setting values and slider positions, clamping in both directions so that
 * out-of-range input lands on an end.
 */
#include "panel/SliderScale.h"

#include <algorithm>
#include <cmath>

namespace spotlark {

int SliderScale::position(double value) const {
    const double steps = (value - minimum) / step;
    // Clamping would let a NaN through, and converting one to int is undefined; infinities are
    // clamped before the conversion.
    if (std::isnan(steps)) return 0;
    return int(std::clamp(std::round(steps), 0.0, double(positions)));
}

double SliderScale::value(int position) const {
    return minimum + std::clamp(position, 0, positions) * step;
}

double scaleAtSizePosition(int position) {
    const int clamped = std::clamp(position, 0, kSizeScale.positions);
    const double percent = 100.0 * kSizeScale.minimum + clamped;
    // Rounding can leave the product just under the whole percent, so the scale climbs by single
    // representable doubles until truncation reaches it.
    double scale = kSizeScale.value(clamped);
    while (std::trunc(scale * 100.0) < percent) scale = std::nextafter(scale, 1e9);
    return scale;
}

}  // namespace spotlark
