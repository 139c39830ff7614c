/*
 * Checks the conversion between X11 desktop coordinates, where y grows downwards, and engine
 * coordinates, where y grows upwards from the bottom-left corner of the primary screen. Points,
 * frames and scaled frames are each converted in both directions, since the two conversions must
 * undo each other. The last test combines them: a pointer position goes to the engine, an arrow
 * frame is built there, and the frame must come back to the same pointer position.
 */
#include <gtest/gtest.h>

#include "platform/x11/ScreenCoordinates.h"

namespace spotlark {
namespace {

struct PointCase {
    const char* name;
    QRect primary;
    QPointF desktop;
    QPointF engine;
};

TEST(ScreenCoordinatesTest, PointsConvertBothWays) {
    // Engine x is desktop x minus the primary's left edge, and engine y is the primary's bottom
    // edge minus desktop y: with the primary at x 1920, (100, 100) becomes (100 - 1920, 800 - 100)
    // = (-1820, 700). The bottom edge is y + height; QRect::bottom() is one less and would turn
    // the "bottom edge" row into -1.
    const PointCase cases[] = {
        {"single screen", {0, 0, 1280, 800}, {500, 400}, {500, 400}},
        {"top-left pixel", {0, 0, 1280, 800}, {0, 0}, {0, 800}},
        {"bottom edge", {0, 0, 1280, 800}, {0, 800}, {0, 0}},
        {"second screen to the right", {0, 0, 1280, 800}, {1780, 300}, {1780, 500}},
        {"second screen above", {0, 1080, 1280, 800}, {500, 400}, {500, 1480}},
        {"primary right of another", {1920, 0, 1280, 800}, {100, 100}, {-1820, 700}},
        {"negative desktop coordinates", {0, 0, 1280, 800}, {-300, -50}, {-300, 850}},
        {"fractions survive", {0, 0, 1280, 800}, {10.25, 20.75}, {10.25, 779.25}},
    };
    for (const PointCase& c : cases) {
        const ScreenCoordinates coordinates(c.primary);
        EXPECT_EQ(coordinates.toEngine(c.desktop), c.engine) << c.name;
        EXPECT_EQ(coordinates.toDesktop(c.engine), c.desktop) << c.name;
    }
}

struct FrameCase {
    const char* name;
    QRect primary;
    QRectF engine;
    QRectF desktop;
};

TEST(ScreenCoordinatesTest, FramesKeepTheirSizeAndSwapTheOriginCorner) {
    // A rectangle's origin is its top-left on the desktop but its bottom-left in the engine, so
    // the height enters the conversion: the arrow at engine y 328 reaches up to 328 + 72 = 400,
    // and 800 - 400 = 400 is its desktop y.
    const FrameCase cases[] = {
        {"arrow at (500, 400)", {0, 0, 1280, 800}, {500, 328, 48, 72}, {500, 400, 48, 72}},
        {"ring at (500, 400)", {0, 0, 1280, 800}, {455, 355, 90, 90}, {455, 355, 90, 90}},
        {"halo at (500, 400)", {0, 0, 1280, 800}, {445, 345, 110, 110}, {445, 345, 110, 110}},
        {"collapsed into the tip", {0, 0, 1280, 800}, {500, 400, 0, 0}, {500, 400, 0, 0}},
        {"on a screen above", {0, 1080, 1280, 800}, {500, 328, 48, 72}, {500, 1480, 48, 72}},
        {"left of the primary", {1920, 0, 1280, 800}, {-100, 10, 48, 72}, {1820, 718, 48, 72}},
    };
    for (const FrameCase& c : cases) {
        const ScreenCoordinates coordinates(c.primary);
        EXPECT_EQ(coordinates.toDesktop(c.engine), c.desktop) << c.name;
        EXPECT_EQ(coordinates.toEngine(c.desktop), c.engine) << c.name;
    }
}

// A point is `ratio` device pixels on every monitor; the primary's corner stays where the X
// server has it.
struct RatioCase {
    const char* name;
    QRect primary;  // device pixels
    double ratio;
    // In points, measured from the primary's corner; the desktop frame is in device pixels.
    QRectF engine;
    QRectF desktop;
};

TEST(ScreenCoordinatesTest, FramesGrowToDevicePixelsAtTheRatio) {
    // The ratio scales distances from the primary's corner, not the corner itself. On the right at
    // 1.5, x is 1280 + 480.667 * 1.5 = 2001 and y is 1024 - (143.333 + 72) * 1.5 = 701.
    const RatioCase cases[] = {
        {"arrow at ratio 2", {0, 0, 1280, 800}, 2.0, {250, 164, 24, 36}, {500, 800 - 400, 48, 72}},
        {"48x72 points at ratio 2",
         {0, 0, 2560, 1600},
         2.0,
         {500, 328, 48, 72},
         {1000, 800, 96, 144}},
        {"primary on the right at ratio 1.5",
         {1280, 0, 1280, 1024},
         1.5,
         {480.666666666666686, 143.333333333333343, 48, 72},
         {2001, 701, 72, 108}},
        {"left of the primary at ratio 1.5",
         {1280, 0, 1280, 1024},
         1.5,
         {-653.333333333333371, 211.333333333333343, 48, 72},
         {300, 599, 72, 108}},
        {"primary below another at ratio 2",
         {0, 1024, 1280, 1024},
         2.0,
         {100, 1000, 45, 45},
         {200, -42, 90, 90}},
    };
    for (const RatioCase& c : cases) {
        const ScreenCoordinates coordinates(c.primary, c.ratio);
        const QRectF desktop = coordinates.toDesktop(c.engine);
        // Thirds have no exact double, so the results are compared with a tolerance.
        EXPECT_NEAR(desktop.x(), c.desktop.x(), 1e-9) << c.name;
        EXPECT_NEAR(desktop.y(), c.desktop.y(), 1e-9) << c.name;
        EXPECT_NEAR(desktop.width(), c.desktop.width(), 1e-9) << c.name;
        EXPECT_NEAR(desktop.height(), c.desktop.height(), 1e-9) << c.name;
        const QRectF back = coordinates.toEngine(desktop);
        EXPECT_NEAR(back.x(), c.engine.x(), 1e-9) << c.name;
        EXPECT_NEAR(back.y(), c.engine.y(), 1e-9) << c.name;
    }
}

TEST(ScreenCoordinatesTest, ThePointerAndTheArrowAgreeOnEveryMonitorAtEveryRatio) {
    const QRect primaries[] = {{0, 0, 1280, 800}, {1280, 0, 1280, 1024}, {0, 1024, 1280, 1024}};
    // Some of these lie outside the primary, on either side of it, so negative engine coordinates
    // are covered too.
    const QPointF pointers[] = {{0, 0}, {300, 500}, {2001, 701}, {500, 1800}, {-40, 3000}};
    for (double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        for (const QRect& primary : primaries) {
            const ScreenCoordinates coordinates(primary, ratio);
            for (const QPointF& root : pointers) {
                // The arrow hangs below its tip: its engine frame's top-left is the pointer.
                const QPointF tip = coordinates.toEngine(root);
                // For root (300, 500) on the first primary at ratio 2, the tip is (150, 150) and
                // the frame starts at y 78; its top edge, 150, maps back to 800 - 300 = 500.
                const QRectF arrow(tip.x(), tip.y() - 72, 48, 72);
                const QRectF window = coordinates.toDesktop(arrow);
                EXPECT_NEAR(window.x(), root.x(), 1e-9) << ratio;
                EXPECT_NEAR(window.y(), root.y(), 1e-9) << ratio;
                EXPECT_NEAR(window.width(), 48 * ratio, 1e-9);
                EXPECT_NEAR(window.height(), 72 * ratio, 1e-9);
            }
        }
    }
}

}  // namespace
}  // namespace spotlark
