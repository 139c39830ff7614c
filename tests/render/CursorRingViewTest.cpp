// The ring, drawn offscreen.

#include <gtest/gtest.h>

#include <QPainter>
#include <QPen>
#include <cmath>
#include <numbers>

#include "render/CursorCrosshairRingView.h"
#include "render/CursorRingView.h"
#include "tests/render/RenderTestSupport.h"

using namespace spotlark;
using namespace spotlark::test;

TEST(CursorRingView, OutlineTouchesTheBoundsAtNinetyPointsAndNothingIsClipped) {
    CursorRingView view(QSizeF(90, 90));
    const double margin = 10;
    const QImage image = renderView(view, 1.0, margin);  // the painter does not clip
    // Nothing at all outside the bounds: the inset keeps the whole ring inside.
    EXPECT_EQ(maxAlphaOutside(image, view.bounds(), margin), 0);
    // The black outline reaches each side of the bounds: radius 45 about (45, 45).
    for (const QPointF p : {QPointF(0.5, 44.5), QPointF(0.5, 45.5), QPointF(89.5, 45.5),
                            QPointF(44.5, 0.5), QPointF(45.5, 89.5)}) {
        const QColor colour = colourAt(image, p, margin);
        EXPECT_GE(colour.alpha(), 240) << p.x() << "," << p.y();
        EXPECT_LE(colour.red() + colour.green() + colour.blue(), 30) << p.x() << "," << p.y();
    }
}

TEST(CursorRingView, BandIsAccentWithAOnePointBlackBorderEachSide) {
    CursorRingView view(QSizeF(90, 90));
    const QImage image = renderView(view, 10.0);
    // Left of the centre along the middle row: black 0 to 1, accent 1 to 8.2, black to 9.2.
    const SegmentWidths band = rowWidths(image, 45, 0, 20);
    EXPECT_NEAR(band.alphaWidth, 9.2, 0.03);
    EXPECT_NEAR(band.accentWidth, 7.2, 0.03);
    EXPECT_TRUE(isNear(colourAt(image, {0.5, 45}), Qt::black, 2));
    EXPECT_TRUE(isNear(colourAt(image, {4.6, 45}), kAccent, 2));
    EXPECT_TRUE(isNear(colourAt(image, {8.7, 45}), Qt::black, 2));
    EXPECT_EQ(qAlpha(pixelAt(image, {9.5, 45})), 0);
    EXPECT_EQ(qAlpha(pixelAt(image, {45, 45})), 0);  // no fill
    // The same band at 45° on the circle of radius 40.4 (a circle, not a square).
    const double c = 45 + 40.4 * std::cos(std::numbers::pi / 4);
    EXPECT_TRUE(isNear(colourAt(image, {c, c}), kAccent, 2));
}

TEST(CursorRingView, WorkedValuesAtScalesOneAndFive) {
    struct Row {
        double side, lineWidth;
    };
    for (const Row row : {Row{30, 2.4}, Row{150, 12}}) {
        SCOPED_TRACE(row.side);
        CursorRingView view(QSizeF(row.side, row.side));
        const QImage image = renderView(view, 10.0, 2);
        EXPECT_EQ(maxAlphaOutside(image, view.bounds(), 2), 0);
        const SegmentWidths band = rowWidths(image, row.side / 2, 0, row.side / 2 - 2, 2);
        EXPECT_NEAR(band.alphaWidth, row.lineWidth + 2, 0.03);
        EXPECT_NEAR(band.accentWidth, row.lineWidth, 0.03);
    }
}

TEST(CursorRingView, LineWidthFloorOfTwoBelowTwentyFivePoints) {
    for (double side : {12.0, 20.0, 24.0}) {
        SCOPED_TRACE(side);
        CursorRingView view(QSizeF(side, side));
        const double margin = 2;
        const QImage image = renderView(view, 10.0, margin);
        EXPECT_EQ(maxAlphaOutside(image, view.bounds(), margin), 0);  // inset 2 at the floor
        const SegmentWidths band = rowWidths(image, side / 2, 0, side / 2 - 0.5, margin);
        EXPECT_NEAR(band.accentWidth, 2.0, 0.03);
        EXPECT_NEAR(band.alphaWidth, 4.0, 0.03);
        EXPECT_TRUE(isNear(colourAt(image, {0.3, side / 2}, margin), Qt::black, 4));
    }
}

TEST(CursorRingView, NonSquareViewDrawsAnEllipseWithTheWidthsLineWidth) {
    CursorRingView view(QSizeF(120, 80));  // lw 9.6 from the width, not 6.4
    const double margin = 3;
    const QImage image = renderView(view, 10.0, margin);
    EXPECT_EQ(maxAlphaOutside(image, view.bounds(), margin), 0);
    // It touches all four sides: the ellipse's outline reaches x 0 and 120, y 0 and 80.
    EXPECT_GE(qAlpha(pixelAt(image, {0.05, 40}, margin)), 250);
    EXPECT_GE(qAlpha(pixelAt(image, {119.95, 40}, margin)), 250);
    EXPECT_GE(qAlpha(pixelAt(image, {60, 0.05}, margin)), 250);
    EXPECT_GE(qAlpha(pixelAt(image, {60, 79.95}, margin)), 250);
    // The stroke has the same width at the sides and at the top: 9.6 of accent, 11.6 in all.
    for (const SegmentWidths band :
         {rowWidths(image, 40, 0, 30, margin), rowWidths(image, 40, 90, 120, margin),
          columnWidths(image, 60, 0, 30, margin), columnWidths(image, 60, 50, 80, margin)}) {
        EXPECT_NEAR(band.alphaWidth, 11.6, 0.03);
        EXPECT_NEAR(band.accentWidth, 9.6, 0.03);
    }
    // A point of the centre-line ellipse (semi-axes 54.2 and 34.2) at parameter 45°.
    const double t = std::numbers::pi / 4;
    EXPECT_TRUE(isNear(colourAt(image, {60 + 54.2 * std::cos(t), 40 + 34.2 * std::sin(t)}, margin),
                       kAccent, 2));
}

TEST(CursorRingView, AccentIsReadAtDrawTime) {
    CursorRingView view(QSizeF(90, 90));
    setAccent(QColor(200, 30, 40));
    const QImage red = renderView(view);
    setAccent(kAccent);
    const QImage blue = renderView(view);
    EXPECT_TRUE(isNear(colourAt(red, {4.6, 45}), QColor(200, 30, 40), 2));
    EXPECT_TRUE(isNear(colourAt(blue, {4.6, 45}), kAccent, 2));
}

// A window may keep a ring's picture while it is hidden: a new accent must name a new picture,
// and the two ring styles never share one.
TEST(CursorRingView, PicturesAreNamedByTheStyleAndTheAccent) {
    CursorRingView ring(QSizeF(90, 90));
    CursorCrosshairRingView crosshair(QSizeF(90, 90));
    const std::optional<QByteArray> ringKey = ring.pictureKey();
    const std::optional<QByteArray> crosshairKey = crosshair.pictureKey();
    ASSERT_TRUE(ringKey && crosshairKey);
    EXPECT_NE(*ringKey, *crosshairKey);
    setAccent(QColor(200, 30, 40));
    const std::optional<QByteArray> redRing = ring.pictureKey();
    const std::optional<QByteArray> redCrosshair = crosshair.pictureKey();
    setAccent(kAccent);
    EXPECT_NE(redRing, ringKey);
    EXPECT_NE(redCrosshair, crosshairKey);
    EXPECT_EQ(ring.pictureKey(), ringKey);
}

TEST(CursorRingView, TooSmallForTheInsetDrawsNothing) {
    for (double side : {0.0, 1.0, 3.9}) {
        CursorRingView view(QSizeF(side, side));
        EXPECT_EQ(maxAlpha(renderView(view, 4.0, 3)), 0) << side;
    }
}

TEST(CursorRingView, LeavesThePaintersStateAsItFoundIt) {
    CursorRingView view(QSizeF(90, 90));
    QImage image(90, 90, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QPen pen(Qt::green, 3);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    view.draw(painter);
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
}
