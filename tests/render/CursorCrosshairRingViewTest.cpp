// The crosshair ring, drawn offscreen.

#include <gtest/gtest.h>

#include "render/CursorCrosshairRingView.h"
#include "tests/render/RenderTestSupport.h"

using namespace spotlark;
using namespace spotlark::test;

TEST(CursorCrosshairRingView, RingIsThePlainRingsAndNothingSpills) {
    CursorCrosshairRingView view(QSizeF(90, 90));
    const double margin = 5;
    const QImage image = renderView(view, 10.0, margin);
    EXPECT_EQ(maxAlphaOutside(image, view.bounds(), margin), 0);
    // Away from the ticks the band is the ring's: 7.2 accent between 1-point black borders.
    const SegmentWidths band = rowWidths(image, 30, 0, 12, margin);
    EXPECT_GT(band.alphaWidth, 9.2);  // oblique there, so a little wider than 9.2
    EXPECT_TRUE(isNear(colourAt(image, {45, 0.5}, margin), Qt::black, 2));
}

TEST(CursorCrosshairRingView, TicksRunInwardsFromTheCentreLineForEighteenPercent) {
    CursorCrosshairRingView view(QSizeF(90, 90));
    const QImage image = renderView(view, 10.0);
    // Ring rectangle (4.6, 4.6, 80.8, 80.8); tick length 14.544; tick width 4.32.
    // Along the top tick's axis: black border 0 to 1, then accent without a break (the tick
    // paints over the ring's inner black border) down to 4.6 + 14.544 = 19.144.
    const SegmentWidths top = columnWidths(image, 45, 0, 30);
    EXPECT_NEAR(top.accentWidth, 19.144 - 1, 0.03);
    EXPECT_NEAR(top.alphaWidth, 19.144, 0.03);
    EXPECT_EQ(qAlpha(pixelAt(image, {45, 19.3})), 0);  // butt end: nothing beyond
    // The other three ticks, the same length.
    EXPECT_NEAR(columnWidths(image, 45, 60, 90).alphaWidth, 19.144, 0.03);
    EXPECT_NEAR(rowWidths(image, 45, 0, 30).alphaWidth, 19.144, 0.03);
    EXPECT_NEAR(rowWidths(image, 45, 60, 90).alphaWidth, 19.144, 0.03);
    // Across a tick, inside the ring: accent 4.32 wide, with 0.75 of black on each side.
    const SegmentWidths across = rowWidths(image, 15, 35, 55);
    EXPECT_NEAR(across.accentWidth, 4.32, 0.03);
    EXPECT_NEAR(across.alphaWidth, 4.32 + 1.5, 0.03);
    // Across the tick where it crosses the inner half of the band: black border over the
    // ring's accent, so the band shows black on each side of the tick.
    EXPECT_TRUE(isNear(colourAt(image, {45 - 2.16 - 0.4, 7}), Qt::black, 4));
    EXPECT_TRUE(isNear(colourAt(image, {45 + 2.16 + 0.4, 7}), Qt::black, 4));
    // ... but not in the outer half, where the ring's accent shows beside the tick's end.
    EXPECT_TRUE(isNear(colourAt(image, {45 - 2.16 - 0.4, 2.5}), kAccent, 4));
}

TEST(CursorCrosshairRingView, TickWidthFloorOfOnePointTwo) {
    CursorCrosshairRingView view(QSizeF(20, 20));  // lw 2 (floor), tw 1.2
    const QImage image = renderView(view, 20.0);
    // Ring rectangle (2, 2, 16, 16); top tick from y 2 to 4.88 at x 10. Between the ring's
    // inner edge (y 4) and the tick's end only the tick is there.
    const SegmentWidths across = rowWidths(image, 4.5, 8, 12);
    EXPECT_NEAR(across.accentWidth, 1.2, 0.03);
    EXPECT_NEAR(across.alphaWidth, 1.2 + 1.5, 0.03);
    EXPECT_NEAR(columnWidths(image, 10, 0, 8).alphaWidth, 4.88, 0.03);
}

TEST(CursorCrosshairRingView, DotHasAFixedOnePointFiveOutlineAtEveryScale) {
    struct Row {
        double side, tickWidth;
    };
    for (const Row row : {Row{30, 1.44}, Row{90, 4.32}, Row{150, 7.2}}) {
        SCOPED_TRACE(row.side);
        CursorCrosshairRingView view(QSizeF(row.side, row.side));
        const QImage image = renderView(view, 10.0);
        const double c = row.side / 2;
        // From the centre to the right, before the right tick: accent to tw − 0.75, black to
        // tw + 0.75, then nothing.
        const SegmentWidths dot = rowWidths(image, c, c, c + row.tickWidth + 2);
        EXPECT_NEAR(dot.accentWidth, row.tickWidth - 0.75, 0.03);
        EXPECT_NEAR(dot.alphaWidth, row.tickWidth + 0.75, 0.03);
        EXPECT_TRUE(isNear(colourAt(image, {c + 0.05, c + 0.05}), kAccent, 2));
    }
}

TEST(CursorCrosshairRingView, NonSquareViewTakesTickLengthFromTheWidth) {
    CursorCrosshairRingView view(QSizeF(120, 80));
    const QImage image = renderView(view, 10.0);
    // Ring rectangle (5.8, 5.8, 108.4, 68.4); every tick is 0.18 × 108.4 = 19.512 long.
    // The vertical ticks start on the ellipse's top and bottom (y 5.8 and 74.2).
    // (The segments stop short of the dot, which reaches 6.51 from the centre.)
    EXPECT_NEAR(columnWidths(image, 60, 0, 30).alphaWidth, 5.8 + 19.512, 0.03);
    EXPECT_NEAR(columnWidths(image, 60, 50, 80).alphaWidth, 5.8 + 19.512, 0.03);
    EXPECT_NEAR(rowWidths(image, 40, 0, 50).alphaWidth, 5.8 + 19.512, 0.03);
    EXPECT_NEAR(rowWidths(image, 40, 70, 120).alphaWidth, 5.8 + 19.512, 0.03);
    // Tick width 0.6 × 9.6 = 5.76 (from the width's line width).
    EXPECT_NEAR(rowWidths(image, 20, 50, 70).accentWidth, 5.76, 0.03);
}

TEST(CursorCrosshairRingView, TicksNeverReachTheDot) {
    CursorCrosshairRingView view(QSizeF(90, 90));
    const QImage image = renderView(view, 4.0);
    // Between a tick's inner end (19.144) and the dot's outline (45 − 5.07) nothing is drawn.
    EXPECT_EQ(rowWidths(image, 45, 19.5, 39.5).alphaWidth, 0.0);
    EXPECT_EQ(columnWidths(image, 45, 19.5, 39.5).alphaWidth, 0.0);
}

TEST(CursorCrosshairRingView, BelowTheRingsInsetOnlyTheDotRemains) {
    CursorCrosshairRingView view(QSizeF(3, 3));
    const QImage image = renderView(view, 10.0, 3);
    // Dot of radius 1.2 with a 1.5 outline about (1.5, 1.5): reaches 1.95 from the centre.
    EXPECT_TRUE(isNear(colourAt(image, {1.5, 1.5}, 3), kAccent, 2));
    EXPECT_NEAR(rowWidths(image, 1.5, -3, 6, 3).alphaWidth, 2 * 1.95, 0.03);
}
