/*
 * Checks the translation between stored shortcuts, which use Carbon virtual key codes and modifier
 * masks, and the X key codes and masks needed for a grab. Single known pairs pin the table to real
 * keys, and a walk over the whole table then proves that it can be read in both directions. The
 * modifier tests show a deliberate difference: going to X, one unknown bit spoils the value, while
 * coming from X, lock bits are dropped. A combination exists only if both its key and its
 * modifiers can be translated.
 */
#include <gtest/gtest.h>

#include <set>

#include "shortcut/CarbonKeyMap.h"

namespace spotlark {
namespace {

// Virtual key 3 is F, evdev code 33, and 33 + 8 = 41. The modifiers 6400 = 4096 + 2048 + 256
// become Control, Mod1 and Mod4. The second modifier check spells out the bits, 76 in all, so the
// test does not rest on the mask constants alone.
TEST(CarbonKeyMap, ControlOptionCommandFIsTheGrabOfXKeyCode41) {
    const auto combination = keyCombinationFor(ShortcutValue{3, 6400});
    ASSERT_TRUE(combination.has_value());
    EXPECT_EQ(combination->keyCode, 41u);
    EXPECT_EQ(combination->modifiers, kXControlMask | kXMod1Mask | kXMod4Mask);
    EXPECT_EQ(combination->modifiers, 4u + 8u + 64u);
}

// One physical key under both numberings; the pair must hold in either direction.
struct KnownPair {
    std::uint32_t carbon;
    std::uint32_t xKeyCode;  // evdev code + 8, as `xev` shows it on a PC keyboard
};

class CarbonKeyMapKnownPairs : public ::testing::TestWithParam<KnownPair> {};

// The lookups return optionals. An empty one equals no number, so a missing entry fails here
// without being dereferenced.
TEST_P(CarbonKeyMapKnownPairs, MapsBothWays) {
    EXPECT_EQ(xKeyCodeFromCarbon(GetParam().carbon), GetParam().xKeyCode);
    EXPECT_EQ(carbonKeyCodeFromX(GetParam().xKeyCode), GetParam().carbon);
}

// These rows are written out independently of the table, so they catch an entry that is consistent
// in both directions but names the wrong key. F1, for instance, is 0x7A and X key code 67, which
// means evdev code 59.
INSTANTIATE_TEST_SUITE_P(Table, CarbonKeyMapKnownPairs,
                         ::testing::Values(KnownPair{0x00, 38},     // A
                                           KnownPair{0x01, 39},     // S
                                           KnownPair{0x03, 41},     // F
                                           KnownPair{0x06, 52},     // Z
                                           KnownPair{0x0C, 24},     // Q
                                           KnownPair{0x12, 10},     // 1
                                           KnownPair{0x1D, 19},     // 0
                                           KnownPair{0x32, 49},     // grave
                                           KnownPair{0x0A, 94},     // ISO key beside left Shift
                                           KnownPair{0x24, 36},     // Return
                                           KnownPair{0x30, 23},     // Tab
                                           KnownPair{0x31, 65},     // Space
                                           KnownPair{0x33, 22},     // Delete = BackSpace
                                           KnownPair{0x35, 9},      // Escape
                                           KnownPair{0x75, 119},    // forward Delete
                                           KnownPair{0x7A, 67},     // F1
                                           KnownPair{0x6F, 96},     // F12
                                           KnownPair{0x69, 191},    // F13
                                           KnownPair{0x5A, 198},    // F20
                                           KnownPair{0x7B, 113},    // Left
                                           KnownPair{0x7E, 111},    // Up
                                           KnownPair{0x73, 110},    // Home
                                           KnownPair{0x79, 117},    // Page Down
                                           KnownPair{0x52, 90},     // keypad 0
                                           KnownPair{0x4C, 104},    // keypad Enter
                                           KnownPair{0x5D, 132}));  // JIS Yen

// Lookups run both ways, so a number listed twice on either side would leave one of its entries
// unreachable. The insert reports false for a repeated number, and the message names it in
// decimal.
TEST(CarbonKeyMap, EveryEntryRoundTripsAndNoKeyIsSharedEitherWay) {
    std::set<std::uint32_t> carbonCodes;
    std::set<std::uint32_t> evdevCodes;
    for (const auto& entry : carbonKeyTable()) {
        EXPECT_TRUE(carbonCodes.insert(entry.carbonKeyCode).second)
            << "virtual key code listed twice: " << entry.carbonKeyCode;
        EXPECT_TRUE(evdevCodes.insert(entry.evdevCode).second)
            << "evdev code listed twice: " << entry.evdevCode;
        const auto xKeyCode = xKeyCodeFromCarbon(entry.carbonKeyCode);
        // Must stop the test when empty, since the value is dereferenced below.
        ASSERT_TRUE(xKeyCode.has_value());
        EXPECT_EQ(*xKeyCode, entry.evdevCode + 8);
        EXPECT_EQ(carbonKeyCodeFromX(*xKeyCode), entry.carbonKeyCode);
        // X key codes live in 8..255.
        EXPECT_GE(*xKeyCode, 8u);
        EXPECT_LE(*xKeyCode, 255u);
    }
}

// The round trip above cannot notice a key that is absent from the table, so the expected codes
// are listed here by hand.
TEST(CarbonKeyMap, CoversTheWholeKeyboard) {
    // Letters, digits, punctuation, the ISO key, Return, Tab, Space and Delete: the typing
    // area's virtual key codes run without a gap from 0x00 to 0x33.
    for (std::uint32_t code = 0x00; code <= 0x33; ++code) {
        // The range has 52 codes and ends at 0x33, because 0x34 is expected to map to nothing.
        EXPECT_TRUE(xKeyCodeFromCarbon(code).has_value()) << "typing key " << code;
    }
    // Function keys F1..F20.
    for (std::uint32_t code : {0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64, 0x65, 0x6D,
                               0x67, 0x6F, 0x69, 0x6B, 0x71, 0x6A, 0x40, 0x4F, 0x50, 0x5A}) {
        EXPECT_TRUE(xKeyCodeFromCarbon(code).has_value()) << "function key " << code;
    }
    // Keypad digits 0..9.
    for (std::uint32_t code : {0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5B, 0x5C}) {
        // The digits jump from 0x59 to 0x5B, since 0x5A between them is F20.
        EXPECT_TRUE(xKeyCodeFromCarbon(code).has_value()) << "keypad key " << code;
    }
}

// The extreme numbers guard the offset of 8 against wrapping in unsigned arithmetic: 4294967295 +
// 8 would become 7, and 7 - 8 would become 4294967295. Neither may end up at some entry of the
// table.
TEST(CarbonKeyMap, KeysOutsideTheTableMapToNothing) {
    EXPECT_FALSE(xKeyCodeFromCarbon(0x34).has_value());  // no such virtual key
    EXPECT_FALSE(xKeyCodeFromCarbon(0x37).has_value());  // Command itself is no shortcut key
    EXPECT_FALSE(xKeyCodeFromCarbon(4294967295u).has_value());
    EXPECT_FALSE(carbonKeyCodeFromX(0).has_value());
    EXPECT_FALSE(carbonKeyCodeFromX(7).has_value());
    EXPECT_FALSE(carbonKeyCodeFromX(37).has_value());   // left Control
    EXPECT_FALSE(carbonKeyCodeFromX(107).has_value());  // Print Screen
}

// An empty `x` means the stored modifiers cannot be grabbed. That differs from 0, which is a valid
// grab without modifiers.
struct ModifierCase {
    std::uint32_t carbon;
    std::optional<std::uint32_t> x;
};

class CarbonKeyMapModifiers : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(CarbonKeyMapModifiers, MapsTheFourMasks) {
    EXPECT_EQ(xModifiersFromCarbon(GetParam().carbon), GetParam().x);
    // The way back is tested only where an X form exists, and it must return the very same stored
    // number.
    if (GetParam().x) {
        EXPECT_EQ(carbonModifiersFromX(*GetParam().x), GetParam().carbon);
    }
}

// One unknown bit makes the whole value unusable instead of being ignored: 6400 + 1 gives nothing,
// not the grab for 6400. Otherwise a different combination from the stored one would be taken. All
// four masks together are 6912 in stored form and 1 + 4 + 8 + 64 = 77 in X form.
INSTANTIATE_TEST_SUITE_P(
    Table, CarbonKeyMapModifiers,
    ::testing::Values(ModifierCase{0, 0u}, ModifierCase{256, kXMod4Mask},
                      ModifierCase{512, kXShiftMask}, ModifierCase{2048, kXMod1Mask},
                      ModifierCase{4096, kXControlMask},
                      ModifierCase{6400, kXControlMask | kXMod1Mask | kXMod4Mask},
                      ModifierCase{256 + 512 + 2048 + 4096,
                                   kXShiftMask | kXControlMask | kXMod1Mask | kXMod4Mask},
                      // Caps Lock (1024), fn (1 << 17) and stray low bits cannot be grabbed.
                      ModifierCase{1024, std::nullopt}, ModifierCase{6400 + 1, std::nullopt},
                      ModifierCase{256 | (1u << 17), std::nullopt}));

// A key event reports the locks that happen to be on, so they must not get in the way of
// recording. The X state here is 2 + 16 + 4 = 22, and only Control remains as 4096.
TEST(CarbonKeyMap, LockAndOtherXModifiersHaveNoStoredForm) {
    constexpr std::uint32_t kNumLock = 1u << 4;
    EXPECT_EQ(carbonModifiersFromX(kXLockMask | kNumLock | kXControlMask), 4096u);
}

// Each line spoils one half and keeps the other valid: an unknown key with Command, then F with
// Caps Lock.
TEST(CarbonKeyMap, NoCombinationForUnknownKeyOrModifiers) {
    EXPECT_FALSE(keyCombinationFor(ShortcutValue{0x34, 256}).has_value());
    EXPECT_FALSE(keyCombinationFor(ShortcutValue{3, 1024}).has_value());
}

}  // namespace
}  // namespace spotlark
