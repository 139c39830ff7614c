#pragma once

namespace spotlark {

// Maps a setting onto the integer positions of a slider: position 0 is `minimum`, each
// position adds `step`, the last is `minimum + positions * step`. A stored value between
// steps shows at the nearest position; one outside the range, or not a number, at the end it
// is nearest to (not a number at the start).
struct SliderScale {
    double minimum;
    double step;
    int positions;

    int position(double value) const;
    double value(int position) const;
};

// Size: 100 % to 500 %, in steps of one percent (the slider moves without visible steps).
inline constexpr SliderScale kSizeScale{1.0, 0.01, 400};
// The scale at a Size slider position, chosen so that its value text reads that position's
// percentage: in doubles 1.13 * 100 is 112.99999999999999, which would read as 112 %.
double scaleAtSizePosition(int position);

// The Size slider's positions as the percentages its value text shows.
inline constexpr SliderScale kSizePercentScale{100.0, 1.0, 400};

// Movement threshold: 50, 150 … 750 points.
inline constexpr SliderScale kMovementThresholdScale{50.0, 100.0, 7};
// Reappear cooldown: 0, 5 … 60 seconds.
inline constexpr SliderScale kCooldownScale{0.0, 5.0, 12};

}  // namespace spotlark
