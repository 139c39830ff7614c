// The enlarged arrow, drawn offscreen.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <array>
#include <cmath>

#include "render/CursorShapeView.h"
#include "tests/render/RenderTestSupport.h"

using namespace spotlark;
using namespace spotlark::test;

namespace {

// The seven vertices of the text, as fractions of width and height.
constexpr std::array<QPointF, 7> kVertices = {{
    {0.0, 0.0},
    {0.0, 0.865},
    {0.304, 0.665},
    {0.53, 0.989},
    {0.722, 0.93},
    {0.522, 0.616},
    {0.991, 0.616},
}};

bool insidePolygon(const std::array<QPointF, 7>& polygon, QPointF p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF a = polygon[i], b = polygon[j];
        if ((a.y() > p.y()) != (b.y() > p.y()) &&
            p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x()) {
            inside = !inside;
        }
    }
    return inside;
}

double distanceToEdges(const std::array<QPointF, 7>& polygon, QPointF p) {
    double best = 1e9;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF a = polygon[j], b = polygon[i];
        const QPointF ab = b - a;
        const double t =
            std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
        const QPointF d = p - (a + t * ab);
        best = std::min(best, std::hypot(d.x(), d.y()));
    }
    return best;
}

// Every pixel whose centre is clearly inside the scaled polygon (further than half the
// outline and a pixel from any edge) is opaque black; every one clearly outside is clear.
void expectArrowShape(const QImage& image, double width, double height) {
    std::array<QPointF, 7> polygon;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        polygon[i] = QPointF(kVertices[i].x() * width, kVertices[i].y() * height);
    }
    const double ratio = image.devicePixelRatio();
    const double clearance = std::max(0.06 * width, 1.0) / 2 + 1.0 / ratio + 0.05;
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPointF centre((x + 0.5) / ratio, (y + 0.5) / ratio);
            if (distanceToEdges(polygon, centre) <= clearance) continue;
            const QRgb pixel = image.pixel(x, y);
            if (insidePolygon(polygon, centre)) {
                ASSERT_EQ(pixel, qRgba(0, 0, 0, 255)) << x << "," << y;
                ++inside;
            } else {
                ASSERT_EQ(qAlpha(pixel), 0) << x << "," << y;
                ++outside;
            }
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 50);
}

}  // namespace

TEST(CursorShapeView, TipIsTheTopLeftCorner) {
    CursorShapeView view(QSizeF(48, 72));
    const QImage image = renderView(view);  // clipped to the bounds, as the window is
    // The tip's round join covers the corner pixel in white.
    const QColor corner = colourAt(image, {0.5, 0.5});
    EXPECT_TRUE(isNear(corner, Qt::white, 8)) << corner.name(QColor::HexArgb).toStdString();
    // The left edge runs straight down from the tip; the top row is clear a little to the
    // right of the tip.
    EXPECT_EQ(qAlpha(pixelAt(image, {0.5, 20.5})), 255);
    EXPECT_EQ(qAlpha(pixelAt(image, {6.5, 0.5})), 0);
    EXPECT_EQ(qAlpha(pixelAt(image, {20.5, 2.5})), 0);
}

TEST(CursorShapeView, OutlineIsCentredOnTheEdgesAndHalfOfItLiesOutsideAtTheTip) {
    CursorShapeView view(QSizeF(48, 72));
    const double margin = 4;
    const QImage unclipped = renderView(view, 4.0, margin);
    // Outline 2.88 wide: 1.44 of it outside the left edge and above the tip.
    EXPECT_GT(qAlpha(pixelAt(unclipped, {-1.2, 30}, margin)), 200);
    EXPECT_EQ(qAlpha(pixelAt(unclipped, {-1.7, 30}, margin)), 0);
    EXPECT_GT(qAlpha(pixelAt(unclipped, {-0.5, -0.5}, margin)), 200);  // the round join
    EXPECT_NEAR(rowWidths(unclipped, 30, -margin, 0, margin).whiteWidth, 1.44, 0.05);
    EXPECT_NEAR(rowWidths(unclipped, 30, 0, 5, margin).whiteWidth, 1.44, 0.05);
}

TEST(CursorShapeView, OutlineWidthIsSixPercentOfTheWidth) {
    CursorShapeView view(QSizeF(48, 72));
    const QImage image = renderView(view, 10.0);
    // Along the straight left edge, the inner half of the outline: 0.03 × 48.
    EXPECT_NEAR(rowWidths(image, 30, 0, 6).whiteWidth, 1.44, 0.03);
}

TEST(CursorShapeView, OutlineNeverThinnerThanOnePoint) {
    CursorShapeView view(QSizeF(10, 15));  // 0.06 × 10 = 0.6, raised to 1
    const QImage image = renderView(view, 20.0);
    EXPECT_NEAR(rowWidths(image, 6, 0, 1.5).whiteWidth, 0.5, 0.03);
    EXPECT_NEAR(rowWidths(image, 6, 0, 1.5).alphaWidth, 1.5, 0.03);  // black inside
}

TEST(CursorShapeView, InteriorIsBlackAndTheShapeIsTheSevenVertices) {
    CursorShapeView view(QSizeF(48, 72));
    const QImage image = renderView(view, 2.0);
    EXPECT_EQ(pixelAt(image, {12, 40}), qRgba(0, 0, 0, 255));
    EXPECT_EQ(pixelAt(image, {26, 60}), qRgba(0, 0, 0, 255));  // the tail
    expectArrowShape(image, 48, 72);
}

TEST(CursorShapeView, FollowsANonUniformResize) {
    CursorShapeView view(QSizeF(48, 72));
    QSignalSpy redraws(&view, &StyleView::needsDisplay);
    view.setSize(QSizeF(120, 50));
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(view.bounds(), QRectF(0, 0, 120, 50));
    const QImage image = renderView(view, 1.0);
    expectArrowShape(image, 120, 50);
    // The outline follows the new width: 0.06 × 120 = 7.2, half of it inside the left edge.
    const QImage fine = renderView(view, 10.0);
    EXPECT_NEAR(rowWidths(fine, 20, 0, 10).whiteWidth, 3.6, 0.05);
}
