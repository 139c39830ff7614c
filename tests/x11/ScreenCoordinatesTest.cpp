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

}  // namespace
}  // namespace spotlark
