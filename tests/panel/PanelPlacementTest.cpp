#include <gtest/gtest.h>

#include "panel/PanelPlacement.h"

namespace spotlark {
namespace {

// A 1280 x 800 screen with a 24-pixel panel at the top, and a 1920 x 1080 screen to its right
// with a 40-pixel panel at the bottom.
const ScreenArea kLeft{{0, 0, 1280, 800}, {0, 24, 1280, 776}};
// The first rectangle is the whole screen, the second what its desktop panel leaves free.
const ScreenArea kRight{{1280, 0, 1920, 1080}, {1280, 0, 1920, 1040}};
const QSize kPanel(320, 400);

TEST(PanelPlacementTest, OpensBesideTheAnchorAndInsideItsScreen) {
    struct Case {
        const char* what;
        QRect anchor;
        QSize panel;
        QList<ScreenArea> screens;
        QPoint expected;
    };
    const Case cases[] = {
        {"icon in a top panel, right corner", {1240, 0, 24, 24}, kPanel, {kLeft}, {960, 28}},
        {"icon in a top panel, middle", {600, 0, 24, 24}, kPanel, {kLeft}, {452, 28}},
        {"icon in a bottom panel", {2000, 1048, 24, 24}, kPanel, {kLeft, kRight}, {1852, 640}},
        {"icon at the bottom right corner",
         {3180, 1050, 20, 20},
         kPanel,
         {kLeft, kRight},
         {2880, 640}},
        {"pointer in the top left corner", {10, 5, 0, 0}, kPanel, {kLeft}, {0, 24}},
        {"pointer on the second screen", {3000, 1070, 0, 0}, kPanel, {kLeft, kRight}, {2840, 640}},
        {"pointer right of every screen", {5000, 100, 0, 0}, kPanel, {kLeft, kRight}, {2880, 104}},
        {"pointer left of the first screen", {-50, 700, 0, 0}, kPanel, {kLeft, kRight}, {0, 296}},
        {"panel taller than the screen", {600, 0, 24, 24}, {320, 900}, {kLeft}, {452, 24}},
        {"no screen at all", {600, 0, 24, 24}, kPanel, {}, {600, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panelPosition(c.anchor, c.panel, c.screens), c.expected) << c.what;
    }
}

// A help popover stays whole on the button's screen: below the button where there is room,
// above it near the screen's bottom (a panel opened from a bottom tray), never cut at an edge.
TEST(PanelPlacementTest, PopoverFlipsAboveAndStaysOnTheScreen) {
    struct Case {
        const char* what;
        QRect button;
        QRect available;
        QPoint expected;
    };
    const QSize popover(260, 120);
    const Case cases[] = {
        {"room below", {400, 300, 20, 20}, kLeft.available, {280, 320}},
        {"near the bottom", {400, 700, 20, 20}, kLeft.available, {280, 580}},
        {"near the bottom of a panel-less screen",
         {400, 760, 20, 20},
         {0, 0, 1280, 800},
         {280, 640}},
        {"near the right edge", {1270, 300, 20, 20}, kLeft.available, {1020, 320}},
        {"near the left edge of the second screen",
         {1285, 930, 20, 20},
         kRight.available,
         {1280, 810}},
        {"no room either way", {400, 60, 20, 20}, {0, 24, 1280, 140}, {280, 44}},
    };
    for (const Case& c : cases) {
        const QPoint at = popoverPosition(c.button, popover, c.available);
        EXPECT_EQ(at, c.expected) << c.what;
        EXPECT_TRUE(c.available.contains(QRect(at, popover))) << c.what;
    }
}

TEST(PanelPlacementTest, WindowsAreKeptWholeOnTheirScreen) {
    EXPECT_EQ(keptInside({100, 600, 320, 400}, kLeft.available), QRect(100, 400, 320, 400));
    EXPECT_EQ(keptInside({1100, 30, 320, 400}, kLeft.available), QRect(960, 30, 320, 400));
    EXPECT_EQ(keptInside({100, 30, 320, 400}, kLeft.available), QRect(100, 30, 320, 400));
    EXPECT_EQ(keptInside({100, 30, 320, 900}, kLeft.available), QRect(100, 24, 320, 900));
}

}  // namespace
}  // namespace spotlark
