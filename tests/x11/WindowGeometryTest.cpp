/*
 * Checks how a computed overlay frame, which may be fractional, huge or not finite, becomes a
 * window rectangle X11 can take, and how the size of the drawn content is limited separately.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/x11/WindowGeometry.h"

namespace spotlark {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct GeometryCase {
    const char* name;
    QRectF desktop;
    std::optional<QRect> window;
};

TEST(WindowGeometryTest, WindowGeometryIsRoundedAndClamped) {
    // Left and right edges are rounded and the width is their difference: 10.4 and 20.6 become 10
    // and 21, so 10.2 wide gives 11. Sizes stay within 1 to 4096 and origins within signed 16
    // bits, the range of X11 window positions. A bad size can be replaced, but an origin that is
    // not finite gives no rectangle.
    const GeometryCase cases[] = {
        {"whole pixels", {500, 400, 48, 72}, QRect(500, 400, 48, 72)},
        {"edges rounded, not the size", {10.4, 20.6, 10.2, 10.2}, QRect(10, 21, 11, 10)},
        {"negative origin", {-20.5, -3, 48, 72}, QRect(-20, -3, 48, 72)},
        {"zero size shows one pixel", {500, 400, 0, 0}, QRect(500, 400, 1, 1)},
        {"shrinking below a pixel", {500, 400, 0.3, 0.45}, QRect(500, 400, 1, 1)},
        {"negative size", {500, 400, -10, -10}, QRect(500, 400, 1, 1)},
        {"NaN size", {500, 400, kNaN, kNaN}, QRect(500, 400, 1, 1)},
        {"huge size", {500, 400, 1.6e10, 2.4e10}, QRect(500, 400, 4096, 4096)},
        {"infinite size", {500, 400, kInf, kInf}, QRect(500, 400, 4096, 4096)},
        {"just fits", {0, 0, 4096, 4096}, QRect(0, 0, 4096, 4096)},
        {"far away", {-8e9, 9e9, 48, 72}, QRect(-32768, 32767, 48, 72)},
        {"NaN origin", {kNaN, 400, 48, 72}, std::nullopt},
        {"infinite origin", {500, -kInf, 48, 72}, std::nullopt},
    };
    for (const GeometryCase& c : cases) {
        EXPECT_EQ(overlayWindowGeometry(c.desktop), c.window) << c.name;
    }
}

TEST(WindowGeometryTest, ContentSizeIsClampedToWhatCanBeDrawn) {
    // Unlike the window, content keeps fractions and may shrink to zero.
    EXPECT_EQ(overlayContentSize({48, 72}), QSizeF(48, 72));
    EXPECT_EQ(overlayContentSize({0.25, 0.5}), QSizeF(0.25, 0.5));
    EXPECT_EQ(overlayContentSize({-1, kNaN}), QSizeF(0, 0));
    EXPECT_EQ(overlayContentSize({1e9, kInf}), QSizeF(4096, 4096));
}

}  // namespace
}  // namespace spotlark
