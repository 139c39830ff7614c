#pragma once

#include <array>
#include <vector>

// A Gaussian blur of one channel, for the halo's glow. QPainter has no shadow with
// blur, so the glow is drawn into a scratch plane, blurred here and composited by hand.

namespace spotlark {

// Three successive "extended box" passes (Gwosdek, Grewenig, Bruhn, Weickert 2011): a box of
// 2r + 1 taps with a fractional weight alpha on the two taps just outside it. Unlike integer
// boxes, their variances add up to sigma² exactly, and each pass is a running sum, so the cost
// per pixel does not grow with sigma.
struct GaussianBlurKernel {
    static constexpr int kPasses = 3;

    double sigma = 0;
    int radius = 0;    // r of every pass
    double alpha = 0;  // weight of the taps at ±(r + 1), in [0, 1)
    // How far the blurred plane reaches beyond the input: exactly zero further out.
    int support() const { return sigma > 0 ? kPasses * (radius + 1) : 0; }
};

GaussianBlurKernel gaussianBlurKernel(double sigma);

// A plane of `width` × `height` floats, row-major, blurred in place. Values outside the plane
// count as zero, so give the plane a margin of `kernel.support()` around anything non-zero if
// nothing of the blur may be cut off.
void gaussianBlur(std::vector<float>& plane, int width, int height,
                  const GaussianBlurKernel& kernel);

}  // namespace spotlark
