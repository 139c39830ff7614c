// The conversions between the compositor's layout and the engine's coordinates, the frames
// the overlay surface hands the plugin, and the accelerator text of a key combination.
#include <gtest/gtest.h>

#include <QString>

#include "platform/wayland/LayoutCoordinates.h"
#include "platform/wayland/XkbKeymap.h"

namespace spotlark {
namespace {

// The core X modifier bits of HotKeyRegistrar's combinations.
constexpr std::uint32_t ShiftMask = 1u << 0;
constexpr std::uint32_t LockMask = 1u << 1;
constexpr std::uint32_t ControlMask = 1u << 2;
constexpr std::uint32_t Mod1Mask = 1u << 3;
constexpr std::uint32_t Mod2Mask = 1u << 4;
constexpr std::uint32_t Mod4Mask = 1u << 6;

struct PointCase {
    QRectF primary;
    QPointF layout;
    QPointF engine;
};

TEST(LayoutCoordinates, PointsAcrossPrimaryScreens) {
    const PointCase cases[] = {
        // One 1280 x 800 screen: the engine's (500, 400) is the layout's (500, 400).
        {{0, 0, 1280, 800}, {500, 400}, {500, 400}},
        {{0, 0, 1280, 800}, {0, 0}, {0, 800}},
        {{0, 0, 1280, 800}, {0, 800}, {0, 0}},
        // A primary screen right of another: the left one has negative engine x.
        {{1920, 0, 1280, 800}, {100, 50}, {-1820, 750}},
        // A primary screen lower than a taller neighbour: above it, y passes its height.
        {{0, 280, 2560, 1440}, {10, 0}, {10, 1720}},
        // Fractions stay exact: no rounding on the way.
        {{0, 0, 800, 600}, {-30.5, 700.25}, {-30.5, -100.25}},
        // A layout whose origin is not the top-left of any screen.
        {{-640, -400, 1280, 800}, {-640, -400}, {0, 800}},
    };
    for (const PointCase& c : cases) {
        const LayoutCoordinates coordinates(c.primary);
        EXPECT_EQ(coordinates.toEngine(c.layout), c.engine) << c.layout.x() << "," << c.layout.y();
        EXPECT_EQ(coordinates.toLayout(c.engine), c.layout);
    }
}

TEST(LayoutCoordinates, FramesKeepTheirPlace) {
    const LayoutCoordinates coordinates(QRectF(0, 0, 1280, 800));
    // The arrow at (500, 400) with scale 3: the engine's frame (500, 328, 48, 72) has its
    // top-left corner on the pointer.
    EXPECT_EQ(coordinates.toLayout(QRectF(500, 328, 48, 72)), QRectF(500, 400, 48, 72));
    // The ring centred on it.
    EXPECT_EQ(coordinates.toLayout(QRectF(455, 355, 90, 90)), QRectF(455, 355, 90, 90));
    EXPECT_EQ(LayoutCoordinates(QRectF(1920, 0, 1280, 800)).toLayout(QRectF(0, 0, 10, 20)),
              QRectF(1920, 780, 10, 20));
}

struct AcceleratorCase {
    std::uint32_t keyCode;
    std::uint32_t modifiers;
    const char* accelerator;
};

// The session of the test names no layout: xkbcommon's default, US English.
TEST(Accelerator, FromKeyCombination) {
    qputenv("XKB_DEFAULT_LAYOUT", "us");
    const XkbKeymap keymap;
    const AcceleratorCase cases[] = {
        {46, ControlMask | Mod1Mask, "<Control><Alt>l"},
        {24, ShiftMask | Mod4Mask, "<Shift><Super>q"},
        {67, 0, "F1"},
        {65, ControlMask, "<Control>space"},
        {10, ShiftMask | ControlMask | Mod1Mask | Mod4Mask, "<Shift><Control><Alt><Super>1"},
        // Lock and the other modifiers have no place in the text.
        {38, ControlMask | LockMask | Mod2Mask, "<Control>a"},
        // A key code no key has, and one beyond the range: no accelerator at all.
        {0, ControlMask, ""},
        {100000, ControlMask, ""},
    };
    for (const AcceleratorCase& c : cases) {
        EXPECT_EQ(acceleratorFor({c.keyCode, c.modifiers}, keymap),
                  QString::fromLatin1(c.accelerator))
            << c.keyCode;
    }
    EXPECT_EQ(keymap.characterOf(46), QStringLiteral("l"));
    EXPECT_EQ(keymap.characterOf(65), QStringLiteral(" "));
    EXPECT_EQ(keymap.characterOf(9), QString());  // Escape types nothing
}

TEST(Accelerator, FollowsTheSessionLayout) {
    qputenv("XKB_DEFAULT_LAYOUT", "de");
    const XkbKeymap keymap;
    // The key right of T is Z on a German keyboard.
    EXPECT_EQ(acceleratorFor({29, ControlMask}, keymap), QStringLiteral("<Control>z"));
    qunsetenv("XKB_DEFAULT_LAYOUT");
}

}  // namespace
}  // namespace spotlark
