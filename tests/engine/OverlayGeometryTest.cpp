/*
 * Checks the arithmetic that sizes and places the overlay, without an engine. A size follows from
 * style and scale, an origin puts the anchor on the pointer, and a resized frame keeps that anchor
 * still. The anchor is the bottom left corner for the enlarged arrow and the centre for the ring
 * styles.
 */
#include <gtest/gtest.h>

#include "engine/OverlayGeometry.h"

namespace spotlark {
namespace {

TEST(OverlayGeometry, SizesAndAnchorsPerStyle) {
    struct Case {
        CursorStyle style;
        double scale;
        QSizeF size;
        QRectF frameAtPointer;  // pointer at (500, 400)
    };
    // The halo is 110 wide at scale 3 and still 20 at scale 0, while the arrow shrinks in
    // proportion, from 48 by 72 to 8 by 12.
    const Case cases[] = {
        {CursorStyle::enlarge, 3, {48, 72}, {500, 328, 48, 72}},
        {CursorStyle::ring, 3, {90, 90}, {455, 355, 90, 90}},
        {CursorStyle::crosshairRing, 3, {90, 90}, {455, 355, 90, 90}},
        {CursorStyle::haloRing, 3, {110, 110}, {445, 345, 110, 110}},
        {CursorStyle::enlarge, 0.5, {8, 12}, {500, 388, 8, 12}},
        {CursorStyle::haloRing, 0, {20, 20}, {490, 390, 20, 20}},
    };
    for (const Case& c : cases) {
        const QSizeF size = overlaySize(c.style, c.scale);
        EXPECT_EQ(size, c.size) << rawValue(c.style).toStdString();
        EXPECT_EQ(QRectF(anchoredOrigin(c.style, {500, 400}, size), size), c.frameAtPointer)
            << rawValue(c.style).toStdString();
    }
}

TEST(OverlayGeometry, AnchoredFrameKeepsTheTipOrTheCentre) {
    const QRectF arrow(500, 328, 48, 72);
    EXPECT_EQ(anchoredFrame(CursorStyle::enlarge, arrow, {0, 0}), QRectF(500, 400, 0, 0));
    // The bottom edge stays at 400, so the taller arrow starts at 400 - 108 = 292.
    EXPECT_EQ(anchoredFrame(CursorStyle::enlarge, arrow, {72, 108}), QRectF(500, 292, 72, 108));
    const QRectF ring(455, 355, 90, 90);
    EXPECT_EQ(anchoredFrame(CursorStyle::ring, ring, {0, 0}), QRectF(500, 400, 0, 0));
    EXPECT_EQ(anchoredFrame(CursorStyle::haloRing, ring, {54, 54}), QRectF(473, 373, 54, 54));
}

}  // namespace
}  // namespace spotlark
