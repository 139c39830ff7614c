// The halo, drawn offscreen: arcs, colours, direction, glow, small sizes.

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/CursorHaloRingView.h"
#include "tests/render/RenderTestSupport.h"

using namespace spotlark;
using namespace spotlark::test;

namespace {

constexpr double kPi = std::numbers::pi;

// Scale 3: view 110, centre (55, 55), radius 40.4, lw 7.2.
constexpr double kSide = 110;
const QPointF kCentre(55, 55);
constexpr double kRadius = 40.4;
constexpr double kLineWidth = 7.2;

QPointF onCircle(double radius, double angle) {
    return kCentre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

// The glow's share of a pixel: its alpha, 0 to 1.
double glowAlpha(const QImage& image, QPointF p) {
    return qAlpha(pixelAt(image, p)) / 255.0;
}

}  // namespace

TEST(CursorHaloRingView, EvenArcsAccentOddArcsWhiteClockwiseFromTheRotationAngle) {
    for (double angle : {0.0, 0.3, 2.0, 4.9, 6.2}) {
        SCOPED_TRACE(angle);
        CursorHaloRingView view(QSizeF(kSide, kSide));
        view.setRotationAngle(angle);
        const QImage image = renderView(view, 2.0);
        for (int k = 0; k < 10; ++k) {
            const double middle = angle + (k + 0.5) * kPi / 5;
            const QColor expected = k % 2 == 0 ? kAccent : QColor(Qt::white);
            const QColor actual = colourAt(image, onCircle(kRadius, middle));
            EXPECT_TRUE(isNear(actual, expected, 3))
                << "arc " << k << ": " << actual.name(QColor::HexArgb).toStdString();
        }
    }
}

TEST(CursorHaloRingView, ArcZeroStartsAtThreeOClockAndRunsDownwards) {
    CursorHaloRingView view(QSizeF(kSide, kSide));
    const QImage image = renderView(view, 2.0);
    // Just below 3 o'clock on the screen (y grows downwards) is arc 0; just above is arc 9.
    EXPECT_TRUE(isNear(colourAt(image, kCentre + QPointF(kRadius, 4)), kAccent, 3));
    EXPECT_TRUE(isNear(colourAt(image, kCentre + QPointF(kRadius, -4)), Qt::white, 3));
    // A quarter turn later (6 o'clock) is the middle of arc 2: accent.
    EXPECT_TRUE(isNear(colourAt(image, kCentre + QPointF(0, kRadius)), kAccent, 3));
}

TEST(CursorHaloRingView, BandHasAOnePointBlackBorderOnBothEdges) {
    CursorHaloRingView view(QSizeF(kSide, kSide));
    view.setRotationAngle(0.25);
    const QImage image = renderView(view, 10.0);
    const double middle = 0.25 + 0.5 * kPi / 5;  // arc 0
    for (double offset : {-4.1, 4.1}) {          // within the 1-point borders at ±(3.6 .. 4.6)
        EXPECT_TRUE(isNear(colourAt(image, onCircle(kRadius + offset, middle)), Qt::black, 6))
            << offset;
    }
    EXPECT_TRUE(isNear(colourAt(image, onCircle(kRadius + 3.3, middle)), kAccent, 6));
    EXPECT_TRUE(isNear(colourAt(image, onCircle(kRadius - 3.3, middle)), kAccent, 6));
}

TEST(CursorHaloRingView, GlowSpreadsAboutEightPointsInTheArcsOwnColour) {
    CursorHaloRingView view(QSizeF(kSide, kSide));
    const QImage image = renderView(view, 4.0);
    const double outer = kRadius + kLineWidth / 2;  // the coloured band's outer edge, 44
    const double inner = kRadius - kLineWidth / 2;  // and its inner edge, 36.8
    for (int k : {0, 1, 4, 7}) {
        SCOPED_TRACE(k);
        const double middle = (k + 0.5) * kPi / 5;
        const QColor own = k % 2 == 0 ? kAccent : QColor(Qt::white);
        // Beyond the black border the glow is the arc's own colour (where it is strong
        // enough for 8 bits to tell), fading outwards.
        double previous = 1.0;
        for (double d : {2.0, 4.0, 6.0, 8.0, 10.0}) {
            const QPointF p = onCircle(outer + d, middle);
            if (d <= 4) {
                const QColor colour = colourAt(image, p);
                EXPECT_TRUE(isNear(QColor(colour.red(), colour.green(), colour.blue()), own, 6))
                    << d << ": " << colour.name(QColor::HexArgb).toStdString();
            }
            const double alpha = glowAlpha(image, p);
            EXPECT_LT(alpha, previous) << d;
            previous = alpha;
        }
        // The strength is that of the band (36.8 to 44 from the centre) blurred by a Gaussian
        // of sigma 4, the 8-point blur: integrated numerically, 0.209 at 3 points outside,
        // 0.0205 at 8 outside, 0.238 at 3 inside.
        EXPECT_NEAR(glowAlpha(image, onCircle(outer + 3, middle)), 0.209, 0.02);
        EXPECT_NEAR(glowAlpha(image, onCircle(outer + 8, middle)), 0.0205, 0.01);
        EXPECT_NEAR(glowAlpha(image, onCircle(inner - 3, middle)), 0.238, 0.02);
    }
    // Nothing in the middle of the ring, beyond the glow's reach.
    EXPECT_EQ(qAlpha(pixelAt(image, kCentre)), 0);
    EXPECT_EQ(qAlpha(pixelAt(image, kCentre + QPointF(18, 0))), 0);
}

namespace {

struct Difference {
    int worst = 0;
    int differing = 0;  // pixels with a channel more than 2 levels apart
};

// Compares two renderings of a view of side `side` about `centre`, leaving out pixels for
// which `skip` (given the pixel's centre in points) is true.
template <typename Skip>
Difference compare(const QImage& a, const QImage& b, Skip skip) {
    Difference result;
    const double ratio = a.devicePixelRatio();
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (skip(QPointF((x + 0.5) / ratio, (y + 0.5) / ratio))) continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            int worst = 0;
            for (int shift : {0, 8, 16, 24}) {
                worst =
                    std::max(worst, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
            }
            result.worst = std::max(result.worst, worst);
            result.differing += worst > 2 ? 1 : 0;
        }
    }
    return result;
}

// The angle of a view point about the halo's centre, in [0, 2π).
double angleOf(QPointF p) {
    const double angle = std::atan2(p.y() - kCentre.y(), p.x() - kCentre.x());
    return angle < 0 ? angle + 2 * kPi : angle;
}

double angularDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 2 * kPi);
    return std::min(d, 2 * kPi - d);
}

}  // namespace

namespace {

// The halo drawn directly, without its frame cache, at the given tick: a view whose cache
// belongs to another size draws a size it meets for the first time directly (as it does the
// passing sizes of a shrink).
QImage drawnDirectly(double angle, double ratio, const QColor& background = Qt::transparent) {
    CursorHaloRingView view(QSizeF(kSide + 1, kSide + 1));
    view.setRotationAngle(angle);
    (void)renderView(view, ratio);  // the cache now belongs to kSide + 1
    view.setSize(QSizeF(kSide, kSide));
    QImage image(static_cast<int>(kSide * ratio), static_cast<int>(kSide * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    QPainter painter(&image);
    view.draw(painter);
    EXPECT_EQ(view.cachedFrameCount(), 1);  // still only the other size's frame
    return image;
}

}  // namespace

TEST(CursorHaloRingView, CachedFramesAreTheDirectDrawing) {
    // Tick angles are drawn once into a frame and copied afterwards; the copy must give the
    // pixels of drawing the passes directly.
    for (double ratio : {1.0, 2.0}) {
        for (int tick : {0, 1, 7, 19}) {
            SCOPED_TRACE(QStringLiteral("ratio %1 tick %2").arg(ratio).arg(tick).toStdString());
            const double angle = tick * CursorHaloRingView::kAngleStep;
            CursorHaloRingView view(QSizeF(kSide, kSide));
            view.setRotationAngle(angle);
            const QImage cached = renderView(view, ratio);
            EXPECT_EQ(view.cachedFrameCount(), 1);
            EXPECT_EQ(renderView(view, ratio), cached);  // the second time from the cache
            const QImage direct = drawnDirectly(angle, ratio);
            EXPECT_EQ(compare(cached, direct, [](QPointF) { return false; }).worst, 0);
        }
    }
    // An angle that is no tick is drawn directly and not kept.
    CursorHaloRingView view(QSizeF(kSide, kSide));
    view.setRotationAngle(0.123);
    (void)renderView(view);
    EXPECT_EQ(view.cachedFrameCount(), 0);
}

TEST(CursorHaloRingView, CachedFramesAlsoMatchOverAnOpaqueBackground) {
    // Copying the flattened frame over what is there equals drawing the passes over it
    // (source-over is associative), up to 8-bit rounding.
    const QColor grey(120, 120, 120);
    const double angle = 3 * CursorHaloRingView::kAngleStep;
    CursorHaloRingView view(QSizeF(kSide, kSide));
    view.setRotationAngle(angle);
    QImage cached(110, 110, QImage::Format_ARGB32_Premultiplied);
    cached.fill(grey);
    {
        QPainter painter(&cached);
        view.draw(painter);
    }
    EXPECT_EQ(view.cachedFrameCount(), 1);
    const QImage direct = drawnDirectly(angle, 1.0, grey);
    EXPECT_LE(compare(cached, direct, [](QPointF) { return false; }).worst, 2);
}

TEST(CursorHaloRingView, AFrameReusedSeventyTwoDegreesOnDiffersOnlyAtTheFirstArcsSeam) {
    // The text draws arc 9 over arc 0; a frame reused 72° later has that seam two arcs
    // away. The glows differ by a few levels there, and nowhere else.
    CursorHaloRingView view(QSizeF(kSide, kSide));
    view.setRotationAngle(3 * CursorHaloRingView::kAngleStep);
    (void)renderView(view);  // caches phase 3
    const double later = 3 * CursorHaloRingView::kAngleStep + 2 * kPi / 5;
    view.setRotationAngle(later);
    const QImage reused = renderView(view);
    EXPECT_EQ(view.cachedFrameCount(), 1);
    const QImage direct = drawnDirectly(later, 1.0);
    const double first = 3 * CursorHaloRingView::kAngleStep;
    const Difference nearSeams = compare(reused, direct, [&](QPointF p) {
        return std::abs(std::hypot(p.x() - kCentre.x(), p.y() - kCentre.y()) - kRadius) < 5;
    });
    EXPECT_LE(nearSeams.worst, 10);  // the glow, off the band
    const Difference elsewhere = compare(reused, direct, [&](QPointF p) {
        return angularDistance(angleOf(p), first) < 0.35 ||
               angularDistance(angleOf(p), later) < 0.35;
    });
    EXPECT_LE(elsewhere.worst, 2);
}

TEST(CursorHaloRingView, PassingSizesOfAShrinkLeaveTheFramesAlone) {
    CursorHaloRingView view(QSizeF(kSide, kSide));
    for (int tick = 0; tick < 4; ++tick) {
        view.setRotationAngle(tick * CursorHaloRingView::kAngleStep);
        (void)renderView(view);
    }
    EXPECT_EQ(view.cachedFrameCount(), 4);
    for (double side : {100.0, 80.0, 50.0, 20.0}) {  // a shrink: each size drawn once
        view.setSize(QSizeF(side, side));
        (void)renderView(view);
    }
    view.setSize(QSizeF(kSide, kSide));  // abandoned: back to full size
    (void)renderView(view);
    EXPECT_EQ(view.cachedFrameCount(), 4);
    // A size that stays takes the cache over.
    view.setSize(QSizeF(150, 150));
    for (int i = 0; i < 3; ++i) (void)renderView(view);
    EXPECT_EQ(view.cachedFrameCount(), 1);
    // Drawn for the new size: radius 58.8 about (75, 75); the middle of arc 1 is white.
    const QImage image = renderView(view);
    const double middle = 3 * CursorHaloRingView::kAngleStep + 1.5 * kPi / 5;
    EXPECT_TRUE(
        isNear(colourAt(image, QPointF(75 + 58.8 * std::cos(middle), 75 + 58.8 * std::sin(middle))),
               Qt::white, 3));
}

TEST(CursorHaloRingView, LeavingTheWindowDropsTheFrames) {
    CursorHaloRingView view(QSizeF(kSide, kSide), [](Duration, std::function<void()>) {
        return std::unique_ptr<RepeatingTimer>();
    });
    QObject window;
    view.moveToWindow(&window);
    (void)renderView(view);
    EXPECT_EQ(view.cachedFrameCount(), 1);
    view.moveToWindow(nullptr);
    EXPECT_EQ(view.cachedFrameCount(), 0);
}

TEST(CursorHaloRingView, TwentyFourPointsWideOrLessDrawsNothingVisible) {
    for (double side : {0.0, 1.0, 12.0, 20.0, 22.0, 24.0}) {
        SCOPED_TRACE(side);
        CursorHaloRingView view(QSizeF(side, side));
        view.setRotationAngle(1.0);
        EXPECT_EQ(maxAlpha(renderView(view, 3.0, 20)), 0);
    }
    CursorHaloRingView justAbove(QSizeF(25, 25));
    EXPECT_GT(maxAlpha(renderView(justAbove, 3.0)), 200);
}

TEST(CursorHaloRingView, LineWidthNeverBelowTwoPoints) {
    CursorHaloRingView view(QSizeF(40, 40));  // glow area 20: 0.08 × 20 = 1.6, raised to 2
    const QImage image = renderView(view, 10.0);
    // Ring radius 20/2 − 2 = 8 about (20, 20): band from 7 to 9, borders to 6 and 10. Along
    // the 6 o'clock radius (the middle of arc 2, accent), the accent runs 2 points.
    EXPECT_NEAR(columnWidths(image, 20, 26.5, 29.5).accentWidth, 2.0, 0.15);
    EXPECT_TRUE(isNear(colourAt(image, {20, 27.5}), kAccent, 6));
    EXPECT_TRUE(isNear(colourAt(image, {20, 28.5}), kAccent, 6));
    EXPECT_TRUE(isNear(colourAt(image, {20, 29.6}), Qt::black, 10));
}

TEST(CursorHaloRingView, FollowsResizesAndAccentChanges) {
    CursorHaloRingView view(QSizeF(kSide, kSide));
    (void)renderView(view);  // fill the glow cache
    view.setSize(QSizeF(170, 170));
    setAccent(QColor(220, 40, 30));
    const QImage image = renderView(view, 1.0);
    setAccent(kAccent);
    // Scale 5: radius 68 about (85, 85); arc 0 now red.
    const QPointF arc0 =
        QPointF(85, 85) + QPointF(68 * std::cos(kPi / 10), 68 * std::sin(kPi / 10));
    EXPECT_TRUE(isNear(colourAt(image, arc0), QColor(220, 40, 30), 3));
    // And its glow is red too.
    const QPointF glow =
        QPointF(85, 85) + QPointF(77 * std::cos(kPi / 10), 77 * std::sin(kPi / 10));
    const QColor colour = colourAt(image, glow);
    EXPECT_TRUE(
        isNear(QColor(colour.red(), colour.green(), colour.blue()), QColor(220, 40, 30), 12))
        << colour.name(QColor::HexArgb).toStdString();
}

TEST(CursorHaloRingView, SameDrawingOnAHighDensityScreen) {
    CursorHaloRingView view(QSizeF(kSide, kSide));
    view.setRotationAngle(0.4);
    const QImage single = renderView(view, 1.0);
    const QImage twice = renderView(view, 2.0);
    // The glow at the same points, within what resolution changes.
    for (double d : {47.0, 49.0, 51.0}) {
        const QPointF p = onCircle(d, 0.4 + 0.5 * kPi / 5);
        EXPECT_NEAR(glowAlpha(single, p), glowAlpha(twice, p), 0.04) << d;
    }
    EXPECT_TRUE(isNear(colourAt(twice, onCircle(kRadius, 0.4 + 1.5 * kPi / 5)), Qt::white, 3));
}

TEST(CursorHaloRingView, NonSquareViewDrawsCirclesAboutTheRingRectanglesCentre) {
    CursorHaloRingView view(QSizeF(130, 110));  // glow area 110 wide: lw 8.8, radius 50.6
    const QImage image = renderView(view, 2.0);
    const QPointF centre(65, 55);
    const double radius = 0.5 * (130 - 20 - 2 * (0.5 * 8.8 + 1));
    // Top and bottom of the circle are clipped by the bounds (its radius exceeds 55 − ...),
    // the sides are not: arc 0 sits on the circle, not on an ellipse.
    const double middle = 0.5 * kPi / 5;
    const QPointF p = centre + QPointF(radius * std::cos(middle), radius * std::sin(middle));
    EXPECT_TRUE(isNear(colourAt(image, p), kAccent, 3));
}

// A window keeps one picture per name, so two angles share a name only when the view draws
// them from the same frame, and an accent change renames every picture.
TEST(CursorHaloRingView, PicturesAreNamedByTheirPhaseOfTheTurnAndTheirColours) {
    CursorHaloRingView view(QSizeF(kSide, kSide));
    const auto keyAt = [&view](double angle) {
        view.setRotationAngle(angle);
        return view.pictureKey();
    };
    constexpr double step = CursorHaloRingView::kAngleStep;
    const std::optional<QByteArray> phase3 = keyAt(3 * step);
    ASSERT_TRUE(phase3.has_value());
    struct Case {
        const char* what;
        double angle;
        bool same;
    };
    const Case cases[] = {
        {"72° on", 23 * step, true},
        {"a full turn on", 203 * step, true},
        {"one tick on", 4 * step, false},
        {"36° on: the colours swap", 13 * step, false},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> key = keyAt(c.angle);
        ASSERT_TRUE(key.has_value()) << c.what;
        EXPECT_EQ(*key == *phase3, c.same) << c.what;
    }
    EXPECT_FALSE(keyAt(3.5 * step).has_value()) << "between ticks: drawn, not kept";

    view.setRotationAngle(3 * step);
    setAccent(QColor(220, 40, 30));
    const std::optional<QByteArray> recoloured = view.pictureKey();
    setAccent(kAccent);
    ASSERT_TRUE(recoloured.has_value());
    EXPECT_NE(*recoloured, *phase3);
}
