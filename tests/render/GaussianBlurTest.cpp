// The glow's blur: a Gaussian of the asked sigma, mass kept, nothing beyond its support.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "render/GaussianBlur.h"

using namespace spotlark;

namespace {

struct Moments {
    double mass = 0;
    double meanX = 0;
    double meanY = 0;
    double varianceX = 0;
    double varianceY = 0;
};

Moments moments(const std::vector<float>& plane, int width, int height) {
    Moments m;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double v = plane[y * width + x];
            m.mass += v;
            m.meanX += v * x;
            m.meanY += v * y;
        }
    }
    m.meanX /= m.mass;
    m.meanY /= m.mass;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double v = plane[y * width + x];
            m.varianceX += v * (x - m.meanX) * (x - m.meanX);
            m.varianceY += v * (y - m.meanY) * (y - m.meanY);
        }
    }
    m.varianceX /= m.mass;
    m.varianceY /= m.mass;
    return m;
}

}  // namespace

TEST(GaussianBlur, ExtendedBoxesHaveExactlyTheVariance) {
    for (double sigma : {0.6, 1.0, 2.0, 4.0, 6.5, 8.0, 16.0}) {
        SCOPED_TRACE(sigma);
        const GaussianBlurKernel kernel = gaussianBlurKernel(sigma);
        EXPECT_GE(kernel.alpha, 0.0);
        EXPECT_LT(kernel.alpha, 1.0);
        const double r = kernel.radius;
        const double weight = 2 * r + 1 + 2 * kernel.alpha;
        const double passVariance =
            (r * (r + 1) * (2 * r + 1) / 3 + 2 * kernel.alpha * (r + 1) * (r + 1)) / weight;
        EXPECT_NEAR(3 * passVariance, sigma * sigma, 1e-9);
    }
    // The halo's glow at one device pixel per point: sigma 4, reaching 12 pixels.
    EXPECT_EQ(gaussianBlurKernel(4).support(), 12);
    EXPECT_EQ(gaussianBlurKernel(0).support(), 0);
}

TEST(GaussianBlur, ImpulseSpreadsAsAGaussianAndKeepsItsMass) {
    const int size = 61;
    std::vector<float> plane(size * size, 0.0f);
    plane[30 * size + 30] = 1.0f;
    const GaussianBlurKernel kernel = gaussianBlurKernel(4.0);
    gaussianBlur(plane, size, size, kernel);
    const Moments m = moments(plane, size, size);
    EXPECT_NEAR(m.mass, 1.0, 1e-5);
    EXPECT_NEAR(m.meanX, 30, 1e-4);
    EXPECT_NEAR(m.meanY, 30, 1e-4);
    EXPECT_NEAR(m.varianceX, 16.0, 1e-3);
    EXPECT_NEAR(m.varianceY, 16.0, 1e-3);
    // Symmetric, and near the Gaussian's peak 1 / (2π σ²) = 0.00995 (three boxes make a
    // slightly flatter top: 0.0089).
    EXPECT_NEAR(plane[30 * size + 26], plane[30 * size + 34], 1e-7);
    EXPECT_NEAR(plane[26 * size + 30], plane[30 * size + 26], 1e-7);
    EXPECT_NEAR(plane[30 * size + 30], 0.00995, 0.0012);
    // Nothing beyond the support (up to the running sums' float rounding).
    const int support = kernel.support();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (std::abs(x - 30) > support || std::abs(y - 30) > support) {
                ASSERT_LT(std::abs(plane[y * size + x]), 1e-6f) << x << "," << y;
            }
        }
    }
}

TEST(GaussianBlur, EdgeOfAHalfPlaneIsTheErrorFunction) {
    // Tall enough that the middle row is out of reach of the top and bottom edges.
    const int width = 80, height = 41;
    std::vector<float> plane(width * height, 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 40; ++x) plane[y * width + x] = 1.0f;
    }
    gaussianBlur(plane, width, height, gaussianBlurKernel(4.0));
    const float* row = plane.data() + 20 * width;
    // Pixel x covers [x, x + 1]; the edge is at 40. Φ(-d / σ) at the pixel's centre.
    for (int x = 30; x < 50; ++x) {
        const double d = (x + 0.5) - 40;
        const double expected = 0.5 * std::erfc(d / (4.0 * std::sqrt(2.0)));
        EXPECT_NEAR(row[x], expected, 0.02) << x;
    }
}

TEST(GaussianBlur, NoSigmaLeavesThePlane) {
    std::vector<float> plane = {0, 1, 0, 0.5f};
    gaussianBlur(plane, 2, 2, gaussianBlurKernel(0));
    EXPECT_EQ(plane, (std::vector<float>{0, 1, 0, 0.5f}));
}
