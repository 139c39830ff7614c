// The engine over a motion monitor that reports every move, a program's too: nothing looks at
// the pointer on a timer, and each decision comes at the very report or deadline that makes
// it, off any sampling grid.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/OverlayGeometry.h"

namespace spotlark::testing {
namespace {

// Reports this far apart fall between any two samples of a 120 Hz grid.
constexpr Duration kReportGap = 0.003;

class PushDriven : public ::testing::Test {
protected:
    // The engine, not the surface, must put the overlay on the pointer.
    PushDriven() { fixture.surfacesFollow = false; }

    // Enabled and rested past the cooldown, with the pointer at (100, 400).
    CursorOverlayController& startResting() {
        fixture.pointer.at = {100, 400};
        auto& engine = fixture.start();
        fixture.rest(1.0);
        return engine;
    }
    // A device moves the pointer and its report is handled at once.
    void report(double dx, double dy) {
        fixture.deviceMove(dx, dy);
        fixture.timeline.advance(0.0);
    }
    bool shown() const { return fixture.window() && fixture.window()->isVisible(); }
    QRectF frameAtPointer() {
        const QSizeF size = fixture.engine().currentOverlaySize();
        return {anchoredOrigin(fixture.engine().style(), fixture.pointer.at, size), size};
    }
    // Reveals the overlay with reports off the grid; the last one comes at the returned
    // instant.
    Instant reveal() {
        for (int i = 0; i < 4; ++i) {
            fixture.timeline.advance(kReportGap);
            report(100, 0);
        }
        EXPECT_TRUE(shown());
        return fixture.timeline.now();
    }

    EngineFixture fixture{Sampling::pushed};
};

TEST_F(PushDriven, AtRestNothingRunsAndNothingReadsThePointer) {
    auto& engine = startResting();
    EXPECT_TRUE(fixture.motion.isWatching());
    EXPECT_EQ(fixture.motion.samplesTaken, 0);
    EXPECT_TRUE(engine.isSamplingParked());
    EXPECT_FALSE(engine.isSamplingParkedWhileShown());
    EXPECT_EQ(fixture.timeline.pendingCount(), 0u);
    const int reads = fixture.pointer.reads;
    fixture.rest(60.0);
    EXPECT_EQ(fixture.pointer.reads, reads);
    EXPECT_EQ(fixture.surfaces->orderFronts, 0);

    engine.disable();
    EXPECT_FALSE(fixture.motion.isWatching());
    engine.enable();
    EXPECT_TRUE(fixture.motion.isWatching());
}

TEST_F(PushDriven, RevealsAtTheReportThatCrossesTheThreshold) {
    startResting();
    const int reads = fixture.pointer.reads;
    for (int i = 0; i < 3; ++i) {
        fixture.timeline.advance(kReportGap);
        report(100, 0);
        EXPECT_FALSE(shown()) << (i + 1) * 100 << " points";
    }
    fixture.timeline.advance(kReportGap);
    report(50, 0);
    ASSERT_TRUE(shown()) << "at 350 points, without waiting for a sample";
    EXPECT_EQ(fixture.window()->frame(), frameAtPointer());
    EXPECT_TRUE(fixture.cursor.isHidden());
    EXPECT_EQ(fixture.pointer.reads, reads) << "the reports carry the position";
}

TEST_F(PushDriven, ProgramsMovesCountAsTheyAreReported) {
    startResting();
    for (int i = 1; i <= 4; ++i) {
        fixture.timeline.advance(kReportGap);
        fixture.warp({100.0 + 100 * i, 400});
        fixture.timeline.advance(0.0);
    }
    ASSERT_TRUE(shown());
    fixture.timeline.advance(kReportGap);
    fixture.warp({900, 100});
    fixture.timeline.advance(0.0);
    EXPECT_EQ(fixture.window()->frame(), frameAtPointer());
}

TEST_F(PushDriven, TheShownOverlayFollowsEachReport) {
    startResting();
    reveal();
    const std::vector<QPointF> moves = {{13, -7}, {-250, 80}, {0.5, 0.25}, {600, -300}};
    for (const QPointF& move : moves) {
        fixture.timeline.advance(kReportGap);
        report(move.x(), move.y());
        EXPECT_EQ(fixture.window()->frame(), frameAtPointer())
            << "after a move by " << move.x() << ", " << move.y();
    }
}

TEST_F(PushDriven, ShrinksAwayExactlyTheHideDelayAfterTheLastReport) {
    auto& engine = startResting();
    reveal();
    fixture.timeline.advance(0.1);
    report(5, 5);
    const Instant lastReport = fixture.timeline.now();
    fixture.timeline.advanceTo(lastReport + 0.15 - 1e-6);
    EXPECT_FALSE(engine.isShrinkingOut());
    fixture.timeline.advanceTo(lastReport + 0.15 + 1e-9);
    EXPECT_TRUE(engine.isShrinkingOut());
    fixture.rest(0.2);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(fixture.cursor.isHidden());

    // The cooldown is met at its very instant; after that nothing is left to run.
    fixture.timeline.advanceTo(lastReport + 15.0 - 1e-6);
    EXPECT_FALSE(engine.isCooldownSatisfied());
    fixture.timeline.advanceTo(lastReport + 15.0 + 1e-9);
    EXPECT_TRUE(engine.isCooldownSatisfied());
    EXPECT_EQ(fixture.timeline.pendingCount(), 0u);
}

// A reveal that holds the overlay keeps it shown with no motion, and it still goes back on
// top as the looks of a moving pointer would put it there; the hold ends at its own instant.
TEST_F(PushDriven, HoldsEndOnTimeAndKeepTheOverlayOnTop) {
    struct Case {
        std::string name;
        std::function<void(EngineFixture&)> reveal;
        Duration hold;
    };
    const std::vector<Case> cases = {
        {"flash", [](EngineFixture& f) { f.shortcuts.press("showCursor"); }, 3.0},
        {"wake", [](EngineFixture& f) { emit f.events.didWake(); }, 0.4 + 8.0},
    };
    for (const Case& c : cases) {
        EngineFixture local(Sampling::pushed);
        local.start();
        local.rest(1.0);
        const Instant revealedAt = local.timeline.now();
        c.reveal(local);
        local.timeline.advanceTo(revealedAt + c.hold - 1e-6);
        ASSERT_TRUE(local.window()->isVisible()) << c.name;
        EXPECT_FALSE(local.engine().isShrinkingOut()) << c.name;
        EXPECT_TRUE(local.engine().isSamplingParkedWhileShown()) << c.name;
        EXPECT_GE(local.surfaces->orderFronts, 8) << c.name << ": back on top every 0.3 s";
        local.timeline.advanceTo(revealedAt + c.hold + 1e-9);
        EXPECT_TRUE(local.engine().isShrinkingOut()) << c.name;
        EXPECT_EQ(local.motion.samplesTaken, 0) << c.name;
    }
}

TEST_F(PushDriven, TheSizePreviewHoldsWithoutAnyDeadline) {
    auto& engine = startResting();
    engine.setPreviewHold(true);
    ASSERT_TRUE(shown());
    fixture.rest(30.0);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(engine.isShrinkingOut());
    engine.setPreviewHold(false);
    EXPECT_TRUE(engine.isShrinkingOut());
}

}  // namespace
}  // namespace spotlark::testing
