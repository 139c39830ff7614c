#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace spotlark::testing {
namespace {

constexpr double kTick = 1.0 / 120.0;

class Animations : public ::testing::Test {
protected:
    // Reveals, then rests until the tick that starts the shrink-out.
    CursorOverlayController& revealAndStartShrinking() {
        auto& engine = fixture.startRevealed();
        fixture.timeline.advance(18 * kTick);
        EXPECT_TRUE(engine.isShrinkingOut());
        return engine;
    }

    EngineFixture fixture;
};

TEST_F(Animations, FadeInFromZeroToFullAlpha) {
    fixture.startRevealed();
    EXPECT_LT(fixture.window()->alpha(), 0.5);
    fixture.timeline.advance(0.09);
    EXPECT_DOUBLE_EQ(fixture.window()->alpha(), 1.0);
}

TEST_F(Animations, ShrinkOutCollapsesTheArrowIntoItsTipAndRestoresTheCursorJustBefore) {
    auto& engine = revealAndStartShrinking();
    const QRectF start = fixture.window()->frame();
    fixture.timeline.advance(0.127);
    EXPECT_TRUE(fixture.cursor.isHidden());
    fixture.timeline.advance(0.001);
    EXPECT_FALSE(fixture.cursor.isHidden()) << "restored 0.1275 s into the shrink";
    EXPECT_TRUE(fixture.window()->isVisible());
    fixture.timeline.advance(0.05);
    EXPECT_FALSE(fixture.window()->isVisible());
    EXPECT_FALSE(engine.isShrinkingOut());
    const QRectF last = fixture.window()->frames.back();
    EXPECT_EQ(last, QRectF(start.x(), start.y() + start.height(), 0, 0)) << "the tip";
}

TEST_F(Animations, ShrinkOutOfARingCollapsesIntoItsCentre) {
    fixture.store.values.insert("cursorOverlay.style", "ring");
    revealAndStartShrinking();
    fixture.timeline.advance(0.2);
    EXPECT_EQ(fixture.window()->frames.back(), QRectF(500, 400, 0, 0));
}

TEST_F(Animations, AFlashDuringAShrinkKeepsTheOverlayAtFullSize) {
    auto& engine = revealAndStartShrinking();
    fixture.timeline.advance(0.1);
    fixture.shortcuts.press("showCursor");
    EXPECT_FALSE(engine.isShrinkingOut());
    fixture.timeline.advance(1.0);  // past the pending restore, order-out and the whole pulse
    EXPECT_TRUE(fixture.window()->isVisible());
    EXPECT_TRUE(fixture.cursor.isHidden()) << "the stale restore did nothing";
    EXPECT_EQ(fixture.cursor.depth, 1);
    EXPECT_EQ(fixture.window()->frame(), QRectF(500, 328, 48, 72));
}

TEST_F(Animations, APlacementAbandonsTheShrinkAndItsOrderOut) {
    fixture.store.values.insert("cursorOverlay.cooldownDuration", 0);
    auto& engine = revealAndStartShrinking();
    fixture.timeline.advance(0.05);
    fixture.move(400, 0);  // cooldown 0: the reveal rule applies during the shrink
    EXPECT_FALSE(engine.isShrinkingOut());
    fixture.timeline.advance(0.12);
    EXPECT_TRUE(fixture.window()->isVisible());
    EXPECT_EQ(fixture.window()->frame(), QRectF(900, 328, 48, 72));
}

TEST_F(Animations, ASecondFlashSupersedesTheFirstPulseWhichEndsAtTheNormalSize) {
    fixture.store.values.insert("cursorOverlay.style", "ring");
    auto& engine = fixture.start();
    fixture.timeline.advance(kTick);
    fixture.shortcuts.press("showCursor");
    EXPECT_TRUE(engine.isPulsing());
    fixture.timeline.advance(0.3);
    fixture.shortcuts.press("showCursor");
    const auto secondPulseStart = fixture.window()->frames.size();
    fixture.timeline.advance(0.9);
    EXPECT_TRUE(engine.isPulsing()) << "seven steps of 0.13 s take 0.91 s";
    fixture.timeline.advance(0.05);
    EXPECT_FALSE(engine.isPulsing());
    EXPECT_EQ(fixture.window()->frame(), QRectF(455, 355, 90, 90));

    // The second pulse went through all seven sizes around the same centre.
    std::vector<double> widths;
    for (auto i = secondPulseStart; i < fixture.window()->frames.size(); ++i) {
        const QRectF& frame = fixture.window()->frames[i];
        EXPECT_DOUBLE_EQ(frame.center().x(), 500.0);
        if (widths.empty() || widths.back() != frame.width()) widths.push_back(frame.width());
    }
    double peaks = 0;
    for (std::size_t i = 1; i + 1 < widths.size(); ++i) {
        if (widths[i] > widths[i - 1] && widths[i] > widths[i + 1]) ++peaks;
    }
    EXPECT_EQ(peaks, 3);
    EXPECT_DOUBLE_EQ(*std::max_element(widths.begin(), widths.end()), 135.0);
    EXPECT_DOUBLE_EQ(*std::min_element(widths.begin(), widths.end()), 54.0);
}

TEST_F(Animations, AShrinkOutEndsARunningPulseSoTheCursorComesBackBeforeTheWindowGoes) {
    auto& engine = fixture.startRevealed();
    engine.flash();
    fixture.timeline.advance(0.2);
    engine.setPreviewHold(true);
    engine.setPreviewHold(false);  // the drag ends while the flash pulse still runs
    EXPECT_FALSE(engine.isPulsing());
    fixture.timeline.advance(0.1);
    EXPECT_TRUE(fixture.window()->isVisible()) << "the shrink is not cut short by a pulse step";
    fixture.timeline.advance(0.1);
    EXPECT_FALSE(fixture.window()->isVisible());
    EXPECT_FALSE(fixture.cursor.isHidden());
}

TEST_F(Animations, DisablingDuringAPulseOrAShrinkLeavesTheCursorVisible) {
    for (bool duringPulse : {true, false}) {
        EngineFixture local;
        auto& engine = local.startRevealed();
        if (duringPulse) {
            local.shortcuts.press("showCursor");
            local.timeline.advance(0.2);
        } else {
            local.timeline.advance(18 * kTick + 0.05);
            ASSERT_TRUE(engine.isShrinkingOut());
        }
        engine.disable();
        local.timeline.advance(2.0);
        EXPECT_FALSE(local.cursor.isHidden());
        EXPECT_EQ(local.cursor.depth, 0);
        EXPECT_FALSE(engine.isPulsing());
        EXPECT_EQ(local.surfaces->destroyed, 1);
    }
}

}  // namespace
}  // namespace spotlark::testing
