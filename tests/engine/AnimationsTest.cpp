#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "EngineFixture.h"

namespace spotlark::testing {
namespace {

constexpr double kTick = 1.0 / 120.0;

// The standard cubic Bezier timing curve through (x1, y1) and (x2, y2): its progress at a
// fraction of the duration, solved by bisection.
struct Curve {
    double x1, y1, x2, y2;

    double progressAt(double fraction) const {
        const auto bezier = [](double a, double b, double s) {
            return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s;
        };
        double low = 0.0;
        double high = 1.0;
        for (int i = 0; i < 60; ++i) {
            const double mid = (low + high) / 2;
            (bezier(x1, x2, mid) < fraction ? low : high) = mid;
        }
        return bezier(y1, y2, (low + high) / 2);
    }
};

// The progress of one animation from `from` to `to`, one entry per distinct value it showed,
// up to the first that reaches `to`.
std::vector<double> progressOf(const std::vector<double>& values, double from, double to) {
    std::vector<double> progress;
    for (double value : values) {
        const double p = (value - from) / (to - from);
        if (p == 0.0 || (!progress.empty() && p == progress.back())) continue;
        progress.push_back(p);
        if (std::abs(p - 1.0) < 1e-9) break;
    }
    return progress;
}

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

// Every step of an animation, at the sampling rate, shows its curve's progress at the time
// elapsed since it started: the k-th step at k / 120 s.
TEST_F(Animations, EachAnimationFollowsItsCurveForItsDuration) {
    struct Case {
        const char* name;
        Duration duration;
        Curve curve;
        std::function<std::vector<double>(EngineFixture&)> run;
    };
    const Case cases[] = {
        {"fade-in", 0.08, {0.0, 0.0, 0.58, 1.0},
         [](EngineFixture& local) {
             local.start();
             local.timeline.advance(kTick);
             local.move(400, 0);
             local.timeline.advance(0.1);
             return progressOf(local.window()->alphas, 0.0, 1.0);
         }},
        {"shrink-out", 0.15, {0.42, 0.0, 1.0, 1.0},
         [](EngineFixture& local) {
             auto& engine = local.startRevealed();
             std::size_t first = 0;
             local.timeline.setAfterEachStep([&] {
                 if (!first && engine.isShrinkingOut()) first = local.window()->frames.size();
             });
             local.timeline.advance(0.5);
             local.timeline.setAfterEachStep({});
             std::vector<double> heights;
             for (std::size_t i = first; i < local.window()->frames.size(); ++i) {
                 heights.push_back(local.window()->frames[i].height());
             }
             return progressOf(heights, 72.0, 0.0);
         }},
        {"pulse step", 0.13, {0.42, 0.0, 0.58, 1.0},
         [](EngineFixture& local) {
             local.store.values.insert("cursorOverlay.style", "ring");
             local.start();
             local.timeline.advance(kTick);
             local.shortcuts.press("showCursor");
             const std::size_t first = local.window()->frames.size();
             local.timeline.advance(0.2);
             std::vector<double> widths;
             for (std::size_t i = first; i < local.window()->frames.size(); ++i) {
                 widths.push_back(local.window()->frames[i].width());
             }
             return progressOf(widths, 90.0, 135.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture local;
        const std::vector<double> progress = c.run(local);
        ASSERT_GE(progress.size(), 2u);
        for (std::size_t k = 0; k < progress.size(); ++k) {
            const double fraction = std::min(double(k + 1) * kTick / c.duration, 1.0);
            EXPECT_NEAR(progress[k], c.curve.progressAt(fraction), 1e-6) << "step " << k + 1;
        }
        EXPECT_NEAR(progress.back(), 1.0, 1e-9);
    }
}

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

// A suspend 0.1 s into the shrink: at the resume the animation, timed on the engine's clock,
// is over at its next step. Whether the delayed restore runs before its completion (both on
// the engine's clock) or after it (on a clock that stood still), the pointer comes back once.
TEST_F(Animations, ASuspendDuringTheShrinkNeverLeavesTheCursorHidden) {
    for (bool delaysStopDuringSleep : {false, true}) {
        SCOPED_TRACE(delaysStopDuringSleep ? "delays stop during sleep" : "delays count on");
        EngineFixture local;
        local.timeline.setDelaysStopDuringSleep(delaysStopDuringSleep);
        auto& engine = local.startRevealed();
        local.timeline.advance(18 * kTick);
        ASSERT_TRUE(engine.isShrinkingOut());
        local.timeline.advance(0.1);
        local.timeline.sleep(60.0);
        local.timeline.advance(2 * kTick);  // the animation's next step, and its completion
        EXPECT_FALSE(local.window()->isVisible());
        EXPECT_FALSE(local.cursor.isHidden());
        EXPECT_FALSE(engine.isRealCursorHidden());
        local.timeline.advance(1.0);
        EXPECT_EQ(local.cursor.shows, local.cursor.hides) << "one show for the one hide";
    }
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

// The pulse follows the style and the scale of the moment: changed during a pulse, it goes on
// with the new size's steps and ends at the new overlay size, anchored on the pointer.
TEST_F(Animations, APulseFollowsAStyleOrScaleChangeAndEndsAtTheNewSize) {
    struct Case {
        const char* name;
        const char* style;
        std::function<void(CursorOverlayController&)> change;
        QRectF end;
    };
    const Case cases[] = {
        {"ring to arrow", "ring", [](auto& engine) { engine.setStyle(CursorStyle::enlarge); },
         QRectF(500, 328, 48, 72)},
        {"arrow to ring", "enlarge", [](auto& engine) { engine.setStyle(CursorStyle::ring); },
         QRectF(455, 355, 90, 90)},
        {"larger ring", "ring", [](auto& engine) { engine.setScale(4.0); },
         QRectF(440, 340, 120, 120)},
        {"smaller arrow", "enlarge", [](auto& engine) { engine.setScale(2.0); },
         QRectF(500, 352, 32, 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture local;
        local.store.values.insert("cursorOverlay.style", c.style);
        auto& engine = local.start();
        local.timeline.advance(kTick);
        local.shortcuts.press("showCursor");
        local.timeline.advance(0.2);
        c.change(engine);
        const std::size_t first = local.window()->frames.size();
        local.timeline.advance(0.8);
        ASSERT_FALSE(engine.isPulsing());
        EXPECT_EQ(local.window()->frame(), c.end);
        double widest = 0.0;
        for (std::size_t i = first; i < local.window()->frames.size(); ++i) {
            widest = std::max(widest, local.window()->frames[i].width());
        }
        EXPECT_DOUBLE_EQ(widest, 1.5 * c.end.width()) << "the later steps use the new size";
    }
}

// A reveal during a pulse sets the frame directly, at the pointer; the pulse goes on from there
// and still takes its 0.91 s.
TEST_F(Animations, ARevealDuringAPulseMovesItWithoutCuttingAStepShort) {
    fixture.store.values.insert("cursorOverlay.style", "ring");
    auto& engine = fixture.start();
    fixture.timeline.advance(kTick);
    fixture.shortcuts.press("showCursor");
    fixture.timeline.advance(0.2);
    fixture.warp({600, 300});
    engine.setPreviewHold(true);
    fixture.timeline.advance(0.69);
    EXPECT_TRUE(engine.isPulsing()) << "0.89 s into a pulse of 0.91 s";
    fixture.timeline.advance(0.05);
    EXPECT_FALSE(engine.isPulsing());
    EXPECT_EQ(fixture.window()->frame(), QRectF(555, 255, 90, 90));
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
