// The quantities of Parts 3.2 and 3.3, against the worked values of the text.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/StyleGeometry.h"

using namespace spotlark;

namespace {

QRectF square(double side) {
    return {0, 0, side, side};
}

// One line of expected values. The scale only labels a failure; the geometry is computed from the
// side, which is 30 times the scale.
struct RingRow {
    double scale;
    double side;
    double lineWidth;
    double inset;
    double radius;
    double tickWidth;
};

}  // namespace

// The rows follow one chain: line width is 0.08 of the side, inset is half the line width plus 1,
// radius is half the side less the inset, and tick width is 0.6 of the line width. For side 90
// that gives 7.2, then 3.6 + 1 = 4.6, then 45 - 4.6 = 40.4, and 4.32.
TEST(StyleGeometry, RingWorkedValuesOfTheText) {
    const RingRow rows[] = {
        {1, 30, 2.4, 2.2, 12.8, 1.44},
        {3, 90, 7.2, 4.6, 40.4, 4.32},
        {5, 150, 12, 7, 68, 7.2},
    };
    for (const RingRow& row : rows) {
        SCOPED_TRACE(row.scale);
        const CrosshairGeometry geometry = crosshairGeometry(square(row.side));
        EXPECT_DOUBLE_EQ(geometry.ring.lineWidth, row.lineWidth);
        EXPECT_DOUBLE_EQ(geometry.ring.inset, row.inset);
        // An ASSERT, because the lines below dereference the optional rectangle.
        ASSERT_TRUE(geometry.ring.ringRect);
        EXPECT_DOUBLE_EQ(geometry.ring.ringRect->width() / 2, row.radius);
        EXPECT_DOUBLE_EQ(geometry.ring.ringRect->left(), row.inset);
        EXPECT_DOUBLE_EQ(geometry.tickWidth, row.tickWidth);
        // The outline's outer edge (half of lw + 2 beyond the centre line) is the bounds.
        EXPECT_DOUBLE_EQ(geometry.ring.ringRect->width() / 2 + (row.lineWidth + 2) / 2,
                         row.side / 2);
        // Tick length is a share of the ring's full width, not of the view's: 0.18 × 80.8 = 14.544
        // for side 90.
        EXPECT_DOUBLE_EQ(geometry.tickLength, 0.18 * 2 * row.radius);
        EXPECT_EQ(geometry.dotRect,
                  QRectF(row.side / 2 - row.tickWidth, row.side / 2 - row.tickWidth,
                         2 * row.tickWidth, 2 * row.tickWidth));
    }
}

TEST(StyleGeometry, RingFloorsBelowTwentyFivePoints) {
    // 25 is where 0.08 of the side reaches the floor of 2 by itself; 24.9 would give 1.992 and is
    // raised. Inset and tick width derive from the raised value, hence 2 / 2 + 1 = 2 and 0.6 × 2 =
    // 1.2.
    for (double side : {1.0, 10.0, 20.0, 24.9, 25.0}) {
        SCOPED_TRACE(side);
        const CrosshairGeometry geometry = crosshairGeometry(square(side));
        EXPECT_DOUBLE_EQ(geometry.ring.lineWidth, 2.0);
        EXPECT_DOUBLE_EQ(geometry.ring.inset, 2.0);
        EXPECT_DOUBLE_EQ(geometry.tickWidth, 1.2);
    }
    // Just past the floor the proportion takes over again: 0.08 × 25.5 = 2.04.
    EXPECT_GT(ringGeometry(square(25.5)).lineWidth, 2.0);
}

TEST(StyleGeometry, NonSquareRingFollowsTheWidth) {
    const CrosshairGeometry geometry = crosshairGeometry({0, 0, 120, 80});
    // Taken from the width of 120 alone. The inset of 4.8 + 1 = 5.8 then applies to all four
    // sides, leaving 120 - 11.6 = 108.4 by 80 - 11.6 = 68.4.
    EXPECT_DOUBLE_EQ(geometry.ring.lineWidth, 9.6);
    ASSERT_TRUE(geometry.ring.ringRect);
    EXPECT_EQ(*geometry.ring.ringRect, QRectF(5.8, 5.8, 108.4, 68.4));
    EXPECT_DOUBLE_EQ(geometry.tickLength, 0.18 * 108.4);
    EXPECT_DOUBLE_EQ(geometry.ringHeight, 68.4);
    EXPECT_EQ(geometry.centre, QPointF(60, 40));
}

TEST(StyleGeometry, RingTooSmallForItsInsetHasNoRectangle) {
    // CGRectInset gives the null rectangle when the result would be negative.
    EXPECT_FALSE(ringGeometry(square(3.9)).ringRect);
    // The floored inset of 2 takes 4 points from each dimension. Side 4 therefore still has a
    // rectangle, of zero size, while 3.9 has none; callers must tell these two cases apart.
    ASSERT_TRUE(ringGeometry(square(4)).ringRect);
    EXPECT_EQ(ringGeometry(square(4)).ringRect->size(), QSizeF(0, 0));
    // Without a ring rectangle the tick length falls to 0, but the tick width still comes from the
    // floored line width.
    const CrosshairGeometry tiny = crosshairGeometry(square(2));
    EXPECT_DOUBLE_EQ(tiny.tickLength, 0);
    EXPECT_DOUBLE_EQ(tiny.tickWidth, 1.2);               // the dot stays
    EXPECT_FALSE(ringGeometry({0, 0, 50, 3}).ringRect);  // too flat
}

TEST(StyleGeometry, HaloWorkedValuesAtScaleThree) {
    // The glow area is the view less 10 points on every side. The ring is then worked out inside
    // that 90-point square, so its left edge is 10 + 4.6 = 14.6 and its width 90 - 9.2 = 80.8.
    const HaloGeometry geometry = haloGeometry(square(110));
    ASSERT_TRUE(geometry.glowArea);
    EXPECT_EQ(*geometry.glowArea, QRectF(10, 10, 90, 90));
    EXPECT_DOUBLE_EQ(geometry.lineWidth, 7.2);
    ASSERT_TRUE(geometry.ringRect);
    EXPECT_NEAR(geometry.ringRect->left(), 14.6, 1e-12);
    EXPECT_NEAR(geometry.ringRect->width(), 80.8, 1e-12);
    EXPECT_EQ(geometry.centre, QPointF(55, 55));
    EXPECT_NEAR(geometry.radius, 40.4, 1e-12);
    EXPECT_TRUE(geometry.isVisible());
}

TEST(StyleGeometry, HaloSameRingAsThePlainRingAtEveryScale) {
    for (double scale : {1.0, 2.0, 3.0, 4.0, 5.0}) {
        // The extra 20 points are the glow's room of 10 on each side, so both calls size their
        // ring from the same square.
        const HaloGeometry halo = haloGeometry(square(30 * scale + 20));
        const RingGeometry ring = ringGeometry(square(30 * scale));
        EXPECT_DOUBLE_EQ(halo.lineWidth, ring.lineWidth);
        EXPECT_NEAR(halo.radius, ring.ringRect->width() / 2, 1e-12);
    }
}

TEST(StyleGeometry, HaloTwentyFourPointsOrLessIsInvisible) {
    // At 24 the glow area is 4 and the inset of 2 on both sides uses it up, leaving no radius to
    // draw. Sides under 20 have no room even for the glow's margin, yet the line width must still
    // come out as the floor.
    for (double side : {0.0, 5.0, 20.0, 21.0, 23.5, 24.0}) {
        SCOPED_TRACE(side);
        const HaloGeometry geometry = haloGeometry(square(side));
        EXPECT_FALSE(geometry.isVisible());
        EXPECT_DOUBLE_EQ(geometry.lineWidth, 2.0);
    }
    EXPECT_TRUE(haloGeometry(square(24.5)).isVisible());
    EXPECT_DOUBLE_EQ(haloGeometry(square(30)).lineWidth, 2.0);
    EXPECT_DOUBLE_EQ(haloGeometry(square(45)).lineWidth, 2.0);  // glow area 25: 2.0 exactly
    // The floor applies to the glow area, not the view: 55 - 20 = 35, and 0.08 × 35 = 2.8.
    EXPECT_NEAR(haloGeometry(square(55)).lineWidth, 2.8, 1e-12);
}

TEST(StyleGeometry, HaloArcsAreCirclesInANonSquareView) {
    const HaloGeometry geometry = haloGeometry({0, 0, 130, 110});
    // The radius is tied to the ring's width even though the view is wider than tall, so a single
    // radius serves both axes.
    EXPECT_NEAR(geometry.radius, 0.5 * geometry.ringRect->width(), 1e-12);
    EXPECT_EQ(geometry.centre, QPointF(65, 55));
}

// An angle a maps to (x + r cos a, y + r sin a), which turns clockwise because y grows downwards.
// The last argument of arcPath is a sweep added to the start angle, not an end angle.
TEST(StyleGeometry, ArcsRunClockwiseOnTheScreenFromThreeOClock) {
    const QPointF centre(50, 50);
    const QPainterPath quarter = arcPath(centre, 10, 0, std::numbers::pi / 2);
    // Starts at 3 o'clock, ends at 6 o'clock (y grows downwards).
    EXPECT_NEAR(quarter.elementAt(0).x, 60, 1e-9);
    EXPECT_NEAR(quarter.elementAt(0).y, 50, 1e-9);
    EXPECT_NEAR(quarter.currentPosition().x(), 50, 1e-9);
    EXPECT_NEAR(quarter.currentPosition().y(), 60, 1e-9);
    // Its middle is below and to the right of the centre.
    const QPointF middle = quarter.pointAtPercent(0.5);
    // Looser than the end points' 1e-9, since a painter path holds an arc as Bézier curves that
    // only approximate the circle between their ends.
    EXPECT_NEAR(middle.x(), 50 + 10 * std::cos(std::numbers::pi / 4), 1e-3);
    EXPECT_NEAR(middle.y(), 50 + 10 * std::sin(std::numbers::pi / 4), 1e-3);

    // A start other than 0 tells sweep from end angle: π/5 is about 0.628, less than the start of
    // 1.0, yet the arc must finish at about 1.628.
    const QPainterPath tenth = arcPath(centre, 10, 1.0, std::numbers::pi / 5);
    EXPECT_NEAR(tenth.elementAt(0).x, 50 + 10 * std::cos(1.0), 1e-9);
    EXPECT_NEAR(tenth.elementAt(0).y, 50 + 10 * std::sin(1.0), 1e-9);
    const double end = 1.0 + std::numbers::pi / 5;
    EXPECT_NEAR(tenth.currentPosition().x(), 50 + 10 * std::cos(end), 1e-9);
    EXPECT_NEAR(tenth.currentPosition().y(), 50 + 10 * std::sin(end), 1e-9);
}
