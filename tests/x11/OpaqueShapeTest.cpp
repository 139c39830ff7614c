/*
 * Checks how a translucent image becomes a shape with hard edges. makeOpaqueShape both rewrites
 * the image in place, leaving pixels fully opaque or fully empty, and returns the rectangles that
 * cover the opaque ones, so the tests look at both results of one call.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/x11/OpaqueShape.h"

namespace spotlark {
namespace {

QImage transparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A QImage of a given size starts with uninitialised pixels, so stray ones could otherwise
    // enter the shape.
    image.fill(Qt::transparent);
    return image;
}

TEST(OpaqueShapeTest, KeepsHalfCoveredPixelsOpaqueWithTheirOwnColour) {
    struct Case {
        QRgb premultiplied;
        QRgb expected;
    };
    // Alpha 128 is the lowest kept here. Colour is divided by alpha: 100 * 255 / 200 = 127.5,
    // rounded to 128.
    const Case cases[] = {
        {qRgba(0, 0, 0, 0), 0},                            // empty stays empty
        {qRgba(60, 60, 60, 127), 0},                       // just under half: dropped
        {qRgba(128, 128, 128, 128), qRgb(255, 255, 255)},  // half-covered white
        {qRgba(0, 0, 0, 200), qRgb(0, 0, 0)},              // mostly covered black
        {qRgba(100, 50, 0, 200), qRgb(128, 64, 0)},        // colour un-premultiplied
        {qRgba(255, 255, 255, 255), qRgb(255, 255, 255)},  // opaque unchanged
    };
    for (const Case& c : cases) {
        QImage image = transparentImage(1, 1);
        image.setPixel(0, 0, c.premultiplied);
        const auto runs = makeOpaqueShape(image);
        EXPECT_EQ(image.pixel(0, 0), c.expected) << std::hex << c.premultiplied;
        // Opaque black is 0xff000000, not zero, so it still counts as a kept pixel.
        EXPECT_EQ(runs.size(), c.expected ? 1u : 0u) << std::hex << c.premultiplied;
    }
}

TEST(OpaqueShapeTest, RunsCoverExactlyTheKeptPixels) {
    QImage image = transparentImage(10, 3);
    QPainter(&image).fillRect(QRect(2, 0, 3, 2), Qt::black);
    QPainter(&image).fillRect(QRect(7, 1, 3, 1), Qt::white);
    const std::vector<QRect> runs = makeOpaqueShape(image);
    // Runs are one pixel high, top to bottom and left to right, so the 3x2 block yields two.
    const std::vector<QRect> expected = {{2, 0, 3, 1}, {2, 1, 3, 1}, {7, 1, 3, 1}};
    EXPECT_EQ(runs, expected);
}

TEST(OpaqueShapeTest, EmptyImageHasNoShape) {
    QImage image = transparentImage(0, 0);
    EXPECT_TRUE(makeOpaqueShape(image).empty());
    QImage blank = transparentImage(48, 72);
    EXPECT_TRUE(makeOpaqueShape(blank).empty());
}

}  // namespace
}  // namespace spotlark
