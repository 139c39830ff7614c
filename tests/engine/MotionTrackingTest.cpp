/*
 * Checks when pointer travel reveals the overlay, where its window then sits, and when rest
 * dismisses it. Tests start the engine, spend one sample on recording the position, then move and
 * rest a fake pointer in ticks of 1/120 s. Unless a test stores other values first, 350 points of
 * travel reveal, 0.15 s of rest hides, and 15 s of rest must follow a dismissal before travel
 * counts again.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace spotlark::testing {
namespace {

constexpr double kTick = 1.0 / 120.0;

class MotionTracking : public ::testing::Test {
protected:
    // Stored settings and the starting pointer position are put in place before this call, so that
    // the first sample already sees them.
    CursorOverlayController& startAndSample() {
        auto& engine = fixture.start();
        fixture.timeline.advance(kTick);  // the first sample only records the position
        return engine;
    }
    bool shown() const { return fixture.window() && fixture.window()->isVisible(); }

    EngineFixture fixture;
};

TEST_F(MotionTracking, FirstSampleAfterEnableRevealsNothingEvenAfterAJump) {
    // With a threshold of 0 the smallest counted travel would reveal, so a hidden overlay proves
    // that the jump was not counted.
    fixture.store.values.insert("cursorOverlay.movementThreshold", 0);
    fixture.start();
    fixture.pointer.at = {900, 100};
    fixture.timeline.advance(kTick);
    EXPECT_FALSE(shown());
    EXPECT_EQ(fixture.engine().accumulatedWakeDistance(), 0.0);
}

TEST_F(MotionTracking, TravelAfterTheRestRevealsTheArrowOnThePointerTip) {
    fixture.pointer.at = {150, 400};
    auto& engine = startAndSample();
    fixture.move(340, 0, 10);
    fixture.move(9, 0);
    EXPECT_FALSE(shown()) << "349 points of travel are below the threshold";
    // 340 + 9 + 1 = 350, so reaching the threshold exactly is enough.
    fixture.move(1, 0);
    ASSERT_TRUE(shown());
    // The pointer went from x 150 to 500 at y 400. The arrow's tip is the frame's bottom left
    // corner, hence a top of 400 - 72 = 328.
    EXPECT_EQ(fixture.window()->frame(), QRectF(500, 328, 48, 72));
    EXPECT_TRUE(fixture.cursor.isHidden());
    // A reveal uses up the travel, so the next one starts from zero.
    EXPECT_EQ(engine.accumulatedWakeDistance(), 0.0);

    fixture.move(10, -20);
    EXPECT_EQ(fixture.window()->frame(), QRectF(510, 308, 48, 72)) << "follows the pointer";
}

TEST_F(MotionTracking, RingAndHaloAreCentredOnThePointerAndNeverHideTheCursor) {
    struct Case {
        const char* style;
        QRectF frame;
    };
    // Each frame is centred on (500, 400): 500 - 90 / 2 = 455 for the rings and 500 - 110 / 2 =
    // 445 for the halo.
    for (const Case& c : {Case{"ring", {455, 355, 90, 90}}, Case{"crosshairRing", {455, 355, 90, 90}},
                          Case{"haloRing", {445, 345, 110, 110}}}) {
        EngineFixture local;
        local.store.values.insert("cursorOverlay.style", c.style);
        local.pointer.at = {150, 400};
        local.start();
        local.timeline.advance(kTick);
        local.move(350, 0, 5);
        ASSERT_TRUE(local.window()->isVisible()) << c.style;
        EXPECT_EQ(local.window()->frame(), c.frame) << c.style;
        // Counting hides also catches one that was undone by a later show.
        EXPECT_EQ(local.cursor.hides, 0) << c.style;
    }
}

TEST_F(MotionTracking, HidesOnTheFirstSampleAtLeastAHideDelayAfterTheLastMovement) {
    auto& engine = startAndSample();
    fixture.move(400, 0);
    ASSERT_TRUE(shown());
    // 17 ticks are just short of the delay; the 18th makes 18 / 120 = 0.15 s, which is enough. The
    // hide begins as a shrink, so the test asks for that and not for visibility.
    fixture.timeline.advance(17 * kTick);
    EXPECT_FALSE(engine.isShrinkingOut()) << "0.1417 s of rest";
    fixture.timeline.advance(kTick);
    EXPECT_TRUE(engine.isShrinkingOut()) << "exactly 0.15 s of rest";
}

TEST_F(MotionTracking, AfterADismissalThePointerMustRestForTheCooldownBeforeTravelCounts) {
    auto& engine = startAndSample();
    fixture.move(400, 0);
    fixture.rest(0.5);
    ASSERT_FALSE(shown());

    // Moving without a pause for longer than the cooldown never brings the overlay back.
    for (int i = 0; i < int(20.0 / kTick); ++i) fixture.move(i % 2 ? 5 : -5, 0);
    // Those 2400 moves add up to 12000 points, yet each one restarts the cooldown, so none of them
    // counts.
    EXPECT_FALSE(shown());
    EXPECT_FALSE(engine.isCooldownSatisfied());

    fixture.rest(15.0);
    fixture.move(175, 0);
    EXPECT_FALSE(shown());
    fixture.rest(60.0);  // travel is kept across pauses once the cooldown is met
    // 175 + 175 = 350: the first half survived the minute of rest.
    fixture.move(175, 0);
    EXPECT_TRUE(shown());
}

TEST_F(MotionTracking, CooldownZeroCountsTravelRightAfterADismissal) {
    fixture.store.values.insert("cursorOverlay.cooldownDuration", 0);
    startAndSample();
    fixture.move(400, 0);
    fixture.rest(0.5);
    ASSERT_FALSE(shown());
    fixture.move(400, 0);
    EXPECT_TRUE(shown());
}

TEST_F(MotionTracking, ThresholdZeroOrNegativeRevealsOnTheFirstMovement) {
    for (double threshold : {0.0, -10.0}) {
        EngineFixture local;
        local.store.values.insert("cursorOverlay.movementThreshold", threshold);
        local.start();
        local.timeline.advance(kTick);
        local.move(0.5, 0);
        EXPECT_TRUE(local.window()->isVisible()) << threshold;
    }
}

TEST_F(MotionTracking, TheWindowIsReorderedToTheFrontEveryThreeTenthsOfASecondWhileShown) {
    startAndSample();
    fixture.move(400, 0);
    // Taken after the reveal, so that only the periodic reorders are counted.
    const int fronts = fixture.surfaces->orderFronts;
    fixture.move(120, 0, 120);  // one second of movement
    // The moves keep the overlay from hiding; reorders at 0.3, 0.6 and 0.9 s fit into the second.
    EXPECT_EQ(fixture.surfaces->orderFronts - fronts, 3);
}

TEST_F(MotionTracking, AHugeCooldownKeepsTheOverlayAwayAfterTheFirstDismissal) {
    fixture.store.values.insert("cursorOverlay.cooldownDuration", 1e300);
    startAndSample();
    fixture.move(400, 0);
    EXPECT_TRUE(shown()) << "the first launch counts as rested forever";
    fixture.rest(1.0);
    // The second before lets the overlay hide; even an hour more is nothing against 1e300 s, so
    // the next 400 points do not count.
    fixture.rest(3600.0);
    fixture.move(400, 0);
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace spotlark::testing
