#pragma once

namespace spotlark {

// A cubic Bezier timing function from (0, 0) to (1, 1) with control points (x1, y1), (x2, y2).
struct TimingCurve {
    double x1;
    double y1;
    double x2;
    double y2;

    static constexpr TimingCurve easeIn() { return {0.42, 0.0, 1.0, 1.0}; }
    static constexpr TimingCurve easeOut() { return {0.0, 0.0, 0.58, 1.0}; }
    static constexpr TimingCurve easeInEaseOut() { return {0.42, 0.0, 0.58, 1.0}; }

    // Progress of the animated value for a fraction `t` of the duration, both in [0, 1].
    double progressAt(double t) const;
};

}  // namespace spotlark
