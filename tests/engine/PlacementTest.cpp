/*
 * Drives the cursor overlay engine through a fixture that simulates the pointer, the clock, window
 * surfaces, the settings store and system events, then checks where the overlay window lands and
 * whether the real cursor is hidden or shown along with it. Tests that need the overlay up begin
 * with startRevealed(), the scale test with a plain start(). The hides and shows of the real
 * cursor have to balance, because a surplus hide would leave the user without a pointer.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace spotlark::testing {
namespace {

TEST(Placement, StyleChangeWhileTheArrowHidesTheCursorShowsItAndReveals) {
    EngineFixture fixture;
    auto& engine = fixture.startRevealed();
    ASSERT_TRUE(fixture.cursor.isHidden());

    engine.setStyle(CursorStyle::ring);
    EXPECT_FALSE(fixture.cursor.isHidden());
    EXPECT_EQ(fixture.window()->content, CursorStyle::ring);
    // The ring is centred on the pointer at (500, 400): 500 - 90/2 = 455 and 400 - 90/2 = 355.
    EXPECT_EQ(fixture.window()->frame(), QRectF(455, 355, 90, 90));
    EXPECT_TRUE(fixture.window()->isVisible());

    engine.setStyle(CursorStyle::enlarge);
    EXPECT_TRUE(fixture.cursor.isHidden()) << "the reveal hides it again for the arrow";
    // A depth of 2 would mean the first hide was never given back, so a single later show would
    // leave the pointer invisible.
    EXPECT_EQ(fixture.cursor.depth, 1);
    // The arrow hangs on the pointer by a corner: 16 x 24 at scale 3 is 48 x 72, and 400 - 72 =
    // 328.
    EXPECT_EQ(fixture.window()->frame(), QRectF(500, 328, 48, 72));
}

TEST(Placement, ScaleChangeRebuildsAtTheNewSizeAndRevealsAtThePointer) {
    EngineFixture fixture;
    auto& engine = fixture.start();
    fixture.timeline.advance(1.0 / 120.0);
    engine.setScale(5.0);
    EXPECT_EQ(fixture.window()->frame(), QRectF(500, 280, 80, 120));
    EXPECT_TRUE(fixture.window()->isVisible());
    fixture.timeline.advance(0.15);
    EXPECT_TRUE(engine.isShrinkingOut()) << "dismissed 0.15 s later unless the pointer moves";
}

TEST(Placement, TerminationWhileTheArrowIsShownRestoresTheCursorAndKeepsTheEnabledFlag) {
    EngineFixture fixture;
    auto& engine = fixture.startRevealed();
    emit fixture.events.willTerminate();
    EXPECT_FALSE(fixture.cursor.isHidden());
    EXPECT_FALSE(engine.hasWindow());
    EXPECT_FALSE(engine.hasPollTimer());
    EXPECT_TRUE(engine.isEnabled());
    // Unlike disable(), termination leaves true in the store; a false here would make the next
    // start come up disabled.
    EXPECT_EQ(fixture.store.values.value("cursorOverlay.isEnabled"), QJsonValue(true));
    EXPECT_EQ(fixture.surfaces->destroyed, 1);

    emit fixture.events.willTerminate();  // a second termination finds nothing to tear down
    EXPECT_EQ(fixture.cursor.shows, 1);
}

// The watchdog showed the pointer while the main thread hung with the arrow up. The engine
// learns it: the next movement hides the pointer again, and a shrink shows nothing twice.
TEST(Placement, APointerShownDuringAHangIsHiddenAgainAtTheNextMoveAndNeverShownTwice) {
    for (bool movesAfter : {true, false}) {
        SCOPED_TRACE(movesAfter ? "moves after the hang" : "rests after the hang");
        EngineFixture fixture;
        auto& engine = fixture.startRevealed();
        ASSERT_TRUE(engine.isRealCursorHidden());
        fixture.cursor.restoreAfterHang();
        EXPECT_FALSE(engine.isRealCursorHidden());
        if (movesAfter) {
            fixture.move(10, 0);
            EXPECT_TRUE(engine.isRealCursorHidden());
            EXPECT_TRUE(fixture.cursor.isHidden());
        }
        fixture.timeline.advance(1.0);
        EXPECT_FALSE(fixture.window()->isVisible());
        EXPECT_EQ(fixture.cursor.depth, 0);
        // With a move the hang's show is followed by a new hide, which the shrink undoes; without
        // one the shrink must add no show, or shows would exceed hides.
        EXPECT_EQ(fixture.cursor.shows, fixture.cursor.hides);
    }
}

TEST(Placement, QuickDisableAndEnableNeedsANewRest) {
    EngineFixture fixture;
    auto& engine = fixture.startRevealed();
    engine.disable();
    engine.enable();
    fixture.timeline.advance(1.0 / 120.0);
    // 400 is above the default threshold of 350, so only the missing 15 s rest keeps the overlay
    // away.
    fixture.move(400, 0);
    EXPECT_FALSE(fixture.window()->isVisible()) << "the rest is measured from the last movement";
    fixture.rest(15.0);
    fixture.move(400, 0);
    EXPECT_TRUE(fixture.window()->isVisible());
}

TEST(Placement, HugeAndNonPositiveScalesAreUsedAsTheyAre) {
    for (double scale : {1e9, 0.0, -1.0}) {
        EngineFixture fixture;
        fixture.store.values.insert("cursorOverlay.scale", scale);
        auto& engine = fixture.startRevealed();
        // Nothing is clamped: 0 gives an empty frame and -1 gives -16 x -24.
        EXPECT_EQ(fixture.window()->frame().size(), QSizeF(16 * scale, 24 * scale)) << scale;
        engine.setScale(3.0);
        EXPECT_EQ(fixture.window()->frame(), QRectF(500, 328, 48, 72)) << scale;
    }
}

}  // namespace
}  // namespace spotlark::testing
