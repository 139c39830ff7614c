/*
 * Blurs a plane of floats in place with box-like passes, first along the rows and then along the
 * columns. gaussianBlurKernel turns sigma into the radius and edge weight, and gaussianBlur hands
 * these to both kinds of pass with a scale that makes the weights add up to 1. A pass overwrites
 * the plane as it goes, so it reads its input from a copy held in a scratch vector that all passes
 * share.
 */
#include "render/GaussianBlur.h"

#include <algorithm>
#include <cmath>

namespace spotlark {
namespace {

// One horizontal pass over every row.
void blurRows(std::vector<float>& plane, int width, int height, int r, float alpha, float scale,
              std::vector<float>& row) {
    // The r + 1 zeros at each end are written once and stay zero, since each row replaces only the
    // middle.
    row.assign(static_cast<std::size_t>(width) + 2 * (r + 1), 0.0f);
    const int pad = r + 1;
    for (int y = 0; y < height; ++y) {
        float* line = plane.data() + static_cast<std::size_t>(y) * width;
        std::copy(line, line + width, row.begin() + pad);
        // Window [x − r, x + r] of the padded row, which reads zero outside the plane.
        float sum = 0;
        for (int i = -r; i <= r; ++i) sum += row[pad + i];
        for (int x = 0; x < width; ++x) {
            line[x] = (sum + alpha * (row[pad + x - r - 1] + row[pad + x + r + 1])) * scale;
            // Slide the window on to x + 1: with r = 3 at x = 10, sample 14 enters and sample 7
            // leaves.
            if (x + 1 < width) sum += row[pad + x + r + 1] - row[pad + x - r];
        }
    }
}

// One vertical pass, done a whole row at a time so that memory is read in order.
void blurColumns(std::vector<float>& plane, int width, int height, int r, float alpha, float scale,
                 std::vector<float>& scratch) {
    scratch.assign(plane.begin(), plane.end());
    const auto rowAt = [&](int y) -> const float* {
        return (y < 0 || y >= height) ? nullptr
                                      : scratch.data() + static_cast<std::size_t>(y) * width;
    };
    // One running window sum per column, starting with the rows around row 0.
    std::vector<float> sum(static_cast<std::size_t>(width), 0.0f);
    for (int i = -r; i <= r; ++i) {
        if (const float* source = rowAt(i)) {
            for (int x = 0; x < width; ++x) sum[x] += source[x];
        }
    }
    for (int y = 0; y < height; ++y) {
        float* out = plane.data() + static_cast<std::size_t>(y) * width;
        const float* above = rowAt(y - r - 1);
        const float* below = rowAt(y + r + 1);
        for (int x = 0; x < width; ++x) {
            const float edges = (above ? above[x] : 0.0f) + (below ? below[x] : 0.0f);
            out[x] = (sum[x] + alpha * edges) * scale;
        }
        if (y + 1 < height) {
            const float* leaving = rowAt(y - r);
            for (int x = 0; x < width; ++x) {
                sum[x] += (below ? below[x] : 0.0f) - (leaving ? leaving[x] : 0.0f);
            }
        }
    }
}

}  // namespace

GaussianBlurKernel gaussianBlurKernel(double sigma) {
    GaussianBlurKernel kernel;
    // This form also turns away NaN; the default kernel's sigma of 0 makes gaussianBlur leave the
    // plane as it is.
    if (!(sigma > 0)) return kernel;
    const double n = GaussianBlurKernel::kPasses;
    const double variance = sigma * sigma / n;  // each pass carries a third of sigma²
    kernel.sigma = sigma;
    // The largest r whose plain box variance, r(r + 1) / 3, does not exceed the pass's variance;
    // alpha supplies the rest. For sigma 4 the variance is 16/3, so r = 3 (box variance 4) and
    // alpha = 7 × (−4) / (6 × (16/3 − 16)) = 0.4375.
    kernel.radius = static_cast<int>(std::floor(0.5 * std::sqrt(12.0 * variance + 1.0) - 0.5));
    const double r = kernel.radius;
    kernel.alpha =
        (2 * r + 1) * (r * (r + 1) - 3 * variance) / (6 * (variance - (r + 1) * (r + 1)));
    return kernel;
}

void gaussianBlur(std::vector<float>& plane, int width, int height,
                  const GaussianBlurKernel& kernel) {
    if (kernel.sigma <= 0 || width <= 0 || height <= 0) return;
    const int r = kernel.radius;
    const float alpha = static_cast<float>(kernel.alpha);
    const float scale = static_cast<float>(1.0 / (2 * r + 1 + 2 * kernel.alpha));
    std::vector<float> scratch;
    for (int pass = 0; pass < GaussianBlurKernel::kPasses; ++pass) {
        blurRows(plane, width, height, r, alpha, scale, scratch);
    }
    for (int pass = 0; pass < GaussianBlurKernel::kPasses; ++pass) {
        blurColumns(plane, width, height, r, alpha, scale, scratch);
    }
}

}  // namespace spotlark
