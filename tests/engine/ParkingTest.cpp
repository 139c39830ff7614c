#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace spotlark::testing {
namespace {

constexpr double kTick = 1.0 / 120.0;
constexpr Sampling kBothModes[] = {Sampling::continuous, Sampling::parksWhenResting};

const char* name(Sampling sampling) {
    return sampling == Sampling::continuous ? "continuous" : "parked";
}

class Parking : public ::testing::Test {
protected:
    // Started, sampled once, revealed by a move and dismissed: the pointer last moved at
    // movedAt, and the cooldown counts from there.
    static void startAndDismiss(EngineFixture& fixture) {
        fixture.start();
        fixture.timeline.advance(kTick);
        fixture.move(400, 0);
        fixture.rest(0.5);
        ASSERT_FALSE(fixture.window()->isVisible());
    }
    // Parked with the overlay hidden after a rest, or shown by a wake reveal's 8 s hold.
    static void parkAtRest(EngineFixture& fixture, bool shownOverlay) {
        startAndDismiss(fixture);
        fixture.rest(3.0);
        ASSERT_TRUE(fixture.engine().isSamplingParked());
        if (shownOverlay) parkShownByWake(fixture);
    }
    static void parkShownByWake(EngineFixture& fixture) {
        emit fixture.events.didWake();
        fixture.rest(0.5);
        ASSERT_TRUE(shown(fixture));
        ASSERT_TRUE(fixture.engine().isSamplingParkedWhileShown());
        ASSERT_TRUE(fixture.window()->checksForProgramMoves());
        ASSERT_FALSE(fixture.motion.isWatching()) << "the surface follows every motion itself";
    }
    // Whether anything looks for the pointer's motion while the sampler is parked: the
    // monitor, or a surface that follows the pointer.
    static bool watching(const EngineFixture& fixture) {
        return fixture.motion.isWatching() ||
               (fixture.window() && fixture.window()->checksForProgramMoves());
    }
    static bool shown(const EngineFixture& fixture) {
        return fixture.window() && fixture.window()->isVisible();
    }

    EngineFixture fixture{Sampling::parksWhenResting};
};

TEST_F(Parking, TheTimerParksAfterOneSecondOfRestWithTheOverlayHidden) {
    startAndDismiss(fixture);
    auto& engine = fixture.engine();
    const Instant movedAt = engine.lastMovedAt();
    fixture.timeline.advanceTo(movedAt + 1.0 - kTick);
    EXPECT_FALSE(engine.isSamplingParked());
    fixture.timeline.advanceTo(movedAt + 1.0 + kTick);
    EXPECT_TRUE(engine.isSamplingParked());
    EXPECT_TRUE(engine.hasPollTimer()) << "parked, not stopped";
    EXPECT_TRUE(fixture.motion.isWatching());

    // Ten seconds of rest cost the monitor's four samples a second and one deadline tick.
    const int reads = fixture.pointer.reads;
    fixture.rest(10.0);
    EXPECT_LE(fixture.pointer.reads - reads, 41 + 1);
}

// Shown, one still sample is enough: the sampler wakes on its grid, so parking costs nothing.
// A shrink or a pulse animates the window under the samples, so neither parks.
TEST_F(Parking, ParksOnTheShownOverlayAfterAStillSampleButNotWhileShrinkingOrPulsing) {
    fixture.start();
    fixture.timeline.advance(kTick);
    auto& engine = fixture.engine();
    engine.setPreviewHold(true);
    EXPECT_FALSE(engine.isSamplingParked()) << "the reveal resumes the samples";
    fixture.timeline.advance(kTick);
    EXPECT_TRUE(engine.isSamplingParkedWhileShown()) << "held and still";
    EXPECT_TRUE(watching(fixture));
    const int fronts = fixture.surfaces->orderFronts;
    const Instant parkedAt = fixture.timeline.now();
    fixture.rest(10.0);
    EXPECT_TRUE(engine.isSamplingParkedWhileShown()) << "the preview hold sets no deadline";
    EXPECT_LT(fixture.timeline.lastPendingAt(), fixture.timeline.now() + 1.0);
    ASSERT_TRUE(shown(fixture));
    EXPECT_GE(fixture.surfaces->orderFronts - fronts, int(10.0 / 0.3)) << "kept on top";

    // Released a moment before the window would go back on top again: nothing raises it
    // during the shrink.
    fixture.timeline.advanceTo(parkedAt + 34 * 0.3 - 0.001);
    const int frontsBeforeShrink = fixture.surfaces->orderFronts;
    engine.setPreviewHold(false);
    ASSERT_TRUE(engine.isShrinkingOut());
    EXPECT_FALSE(engine.isSamplingParked()) << "shrinking";
    EXPECT_FALSE(watching(fixture));
    fixture.rest(0.1);
    ASSERT_TRUE(engine.isShrinkingOut());
    EXPECT_FALSE(engine.isSamplingParked()) << "shrinking";
    EXPECT_EQ(fixture.surfaces->orderFronts, frontsBeforeShrink);
    fixture.rest(1.2);
    EXPECT_TRUE(engine.isSamplingParked());
    EXPECT_FALSE(engine.isSamplingParkedWhileShown()) << "hidden";

    engine.flash();
    for (double t = 0.0; engine.isPulsing(); t += kTick) {
        ASSERT_LT(t, 2.0) << "the pulse never ended";
        EXPECT_FALSE(engine.isSamplingParked()) << "pulsing, " << t << " s after the flash";
        fixture.timeline.advance(kTick);
    }
    fixture.timeline.advance(kTick);
    EXPECT_TRUE(engine.isSamplingParkedWhileShown()) << "the pulse is over, the hold goes on";
}

TEST_F(Parking, DeviceMotionResumesAtOnceAndMeasuresTravelFromTheSampleBeforeTheRest) {
    startAndDismiss(fixture);
    auto& engine = fixture.engine();
    fixture.rest(20.0);
    ASSERT_TRUE(engine.isCooldownSatisfied());
    fixture.move(200, 0);
    EXPECT_EQ(engine.accumulatedWakeDistance(), 200.0);
    fixture.rest(30.0);
    ASSERT_TRUE(engine.isSamplingParked());

    // The step is reported as device motion; running only what is due now already reveals.
    fixture.pointer.moveBy(150, 0);
    fixture.motion.reportRawMotion();
    fixture.timeline.advance(0.0);
    EXPECT_FALSE(engine.isSamplingParked());
    ASSERT_TRUE(shown(fixture)) << "200 + 150 points of travel";
    EXPECT_EQ(fixture.window()->frame(), QRectF(fixture.pointer.at.x(), 328, 48, 72));
}

TEST_F(Parking, APointerMovedByAProgramIsNoticedWithinAQuarterSecond) {
    for (Sampling sampling : kBothModes) {
        EngineFixture local(sampling);
        startAndDismiss(local);
        local.rest(20.0);
        local.warp(local.pointer.at + QPointF(-400, 0));
        const Instant warpedAt = local.timeline.now();
        while (!shown(local) && local.timeline.now() < warpedAt + 1.0)
            local.timeline.advance(0.001);
        ASSERT_TRUE(shown(local)) << name(sampling);
        const double bound = sampling == Sampling::continuous ? kTick : 0.25;
        EXPECT_LE(local.timeline.now() - warpedAt, bound + 0.001) << name(sampling);
        EXPECT_EQ(local.window()->frame().topLeft(), local.pointer.at - QPointF(0, 72));
    }
}

TEST_F(Parking, APointerMovedByAProgramDuringTheCooldownRestartsItAQuarterSecondLateAtMost) {
    startAndDismiss(fixture);
    auto& engine = fixture.engine();
    fixture.rest(5.0);
    fixture.warp(fixture.pointer.at + QPointF(5, 0));
    const Instant warpedAt = fixture.timeline.now();
    fixture.rest(0.3);
    EXPECT_GT(engine.lastMovedAt(), warpedAt);
    EXPECT_LE(engine.lastMovedAt(), warpedAt + 0.25);
    fixture.timeline.advanceTo(engine.lastMovedAt() + 15.0 - 0.001);
    EXPECT_FALSE(engine.isCooldownSatisfied());
}

// The cooldown is met at the same moment as the running timer meets it: parked, at the
// deadline itself; running, at the first tick from there.
TEST_F(Parking, TheCooldownIsMetAtItsDeadlineAlsoWhenChangedDuringTheRest) {
    struct Case {
        const char* what;
        double changeAfter;  // seconds into the rest; negative: no change
        double cooldown;     // from then on
    };
    const Case cases[] = {
        {"unchanged", -1.0, 15.0},    {"shortened", 5.0, 8.0},
        {"lengthened", 5.0, 40.0},    {"shortened below the rest so far", 5.0, 2.0},
        {"zero", 3.0, 0.0},           {"negative", 3.0, -4.0},
        {"changed twice", 9.0, 12.0},
    };
    for (const Case& c : cases) {
        for (Sampling sampling : kBothModes) {
            SCOPED_TRACE(std::string(c.what) + ", " + name(sampling));
            EngineFixture local(sampling);
            startAndDismiss(local);
            auto& engine = local.engine();
            const Instant movedAt = engine.lastMovedAt();
            if (c.changeAfter >= 0.0) {
                local.timeline.advanceTo(movedAt + c.changeAfter);
                if (std::string(c.what) == "changed twice") engine.setCooldownDuration(30.0);
                engine.setCooldownDuration(c.cooldown);
            }
            const Instant deadline = std::max(movedAt + c.cooldown,
                                              c.changeAfter >= 0.0 ? movedAt + c.changeAfter : 0.0);
            if (deadline > local.timeline.now()) {
                local.timeline.advanceTo(deadline - 0.001);
                EXPECT_FALSE(engine.isCooldownSatisfied());
            }
            local.timeline.advanceTo(sampling == Sampling::continuous ? deadline + kTick
                                                                      : deadline);
            EXPECT_TRUE(engine.isCooldownSatisfied());
            if (sampling == Sampling::parksWhenResting && c.cooldown >= 1.0) {
                EXPECT_TRUE(engine.isSamplingParked()) << "the deadline's tick leaves it parked";
            }
        }
    }
}

TEST_F(Parking, CooldownsThatNeverEndCostNoTicksAtRest) {
    const double cooldowns[] = {1e300, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    for (double cooldown : cooldowns) {
        for (Sampling sampling : kBothModes) {
            SCOPED_TRACE(std::to_string(cooldown) + ", " + name(sampling));
            EngineFixture local(sampling);
            local.store.values.insert("cursorOverlay.cooldownDuration", cooldown);
            startAndDismiss(local);
            const int reads = local.pointer.reads;
            local.rest(3600.0);
            EXPECT_FALSE(local.engine().isCooldownSatisfied());
            if (sampling == Sampling::parksWhenResting) {
                EXPECT_LE(local.pointer.reads - reads, 4 * 3600 + 120 + 1);
                EXPECT_LE(local.timeline.pendingCount(), 2u)
                    << "the sample and the shrink's leftovers";
            }
            local.move(400, 0);
            EXPECT_FALSE(shown(local));
        }
    }
}

TEST_F(Parking, EveryRevealResumesTheTimerSoTheOverlayFollowsThePointer) {
    struct Case {
        const char* what;
        std::function<void(EngineFixture&)> reveal;
    };
    const Case cases[] = {
        {"flash", [](EngineFixture& f) { f.shortcuts.press("showCursor"); }},
        {"wake",
         [](EngineFixture& f) {
             emit f.events.didWake();
             f.timeline.advance(0.4);
         }},
        {"preview hold", [](EngineFixture& f) { f.engine().setPreviewHold(true); }},
        {"scale", [](EngineFixture& f) { f.engine().setScale(3.0); }},
        {"style", [](EngineFixture& f) { f.engine().setStyle(CursorStyle::enlarge); }},
    };
    for (const Case& c : cases) {
        for (bool parkedShown : {false, true}) {
            SCOPED_TRACE(std::string(c.what) +
                         (parkedShown ? ", parked shown" : ", parked hidden"));
            EngineFixture local(Sampling::parksWhenResting);
            parkAtRest(local, parkedShown);
            c.reveal(local);
            EXPECT_FALSE(local.engine().isSamplingParked());
            EXPECT_FALSE(watching(local));
            ASSERT_TRUE(shown(local));
            // A program's move is sampled within a tick: the timer runs, nothing waits a quarter.
            local.warp(local.pointer.at + QPointF(30, 0));
            local.timeline.advance(kTick);
            EXPECT_EQ(local.engine().lastMouseLocation(), local.pointer.at);
        }
    }
}

TEST_F(Parking, WithoutDeviceMotionReportsTheTimerNeverParks) {
    fixture.motion.available = false;
    startAndDismiss(fixture);
    const int reads = fixture.pointer.reads;
    fixture.rest(10.0);
    EXPECT_FALSE(fixture.engine().isSamplingParked());
    EXPECT_EQ(fixture.motion.watchStarts, 0);
    EXPECT_GE(fixture.pointer.reads - reads, 1199);
}

TEST_F(Parking, DisablingOrDestroyingAParkedEngineStopsEveryWakeUp) {
    for (bool parkedShown : {false, true}) {
        SCOPED_TRACE(parkedShown ? "parked shown" : "parked hidden");
        EngineFixture local(Sampling::parksWhenResting);
        parkAtRest(local, parkedShown);
        local.engine().disable();
        EXPECT_FALSE(watching(local));
        EXPECT_FALSE(local.engine().hasPollTimer());
        const int reads = local.pointer.reads;
        const int fronts = local.surfaces->orderFronts;
        local.rest(60.0);  // past the cooldown's deadline and the wake reveal's hold
        EXPECT_EQ(local.pointer.reads, reads);
        EXPECT_EQ(local.surfaces->orderFronts, fronts);

        local.engine().enable();
        EXPECT_FALSE(local.engine().isSamplingParked());
        local.rest(2.0);
        ASSERT_TRUE(local.engine().isSamplingParked());
        if (parkedShown) parkShownByWake(local);
        local.destroyEngine();
        EXPECT_FALSE(watching(local));
        local.rest(60.0);
    }
}

// A hand that moves a point now and then: the sampler parks after the sample that follows each
// move and wakes on its grid for the next.
TEST_F(Parking, ASlowHandKeepsTheOverlayShownAndParksBetweenItsMoves) {
    constexpr int kMoves = 20;
    constexpr double kGap = 0.1;
    fixture.startRevealed();
    auto& engine = fixture.engine();
    const Instant start = fixture.timeline.now();
    const int reads = fixture.pointer.reads;
    int parkedGaps = 0;
    for (int i = 1; i <= kMoves; ++i) {
        fixture.timeline.advanceTo(start + i * kGap);
        fixture.deviceMove(1, 0);
        // The sample that sees the move and the still one after it.
        fixture.timeline.advance(2 * kTick + 0.0001);
        if (engine.isSamplingParkedWhileShown()) ++parkedGaps;
        ASSERT_TRUE(shown(fixture)) << "move " << i;
        ASSERT_FALSE(engine.isShrinkingOut()) << "move " << i;
        EXPECT_EQ(fixture.window()->frame().topLeft(), fixture.pointer.at - QPointF(0, 72));
    }
    fixture.timeline.advanceTo(start + (kMoves + 1) * kGap);
    EXPECT_EQ(parkedGaps, kMoves);
    // Per move at most the two samples and the monitor's samples of one gap, at 30 a second:
    // a fifth of the running timer's 120 reads a second, well under half of them.
    const int bound = kMoves * (2 + int(std::ceil(kGap * 30.0)));
    EXPECT_LE(fixture.pointer.reads - reads, bound);
    EXPECT_LT(bound, int(kMoves * kGap * 120.0 / 2.0));
}

// Parked on the shown overlay, the engine reads the pointer only at the samples that can change
// something: after a reveal (which reads it itself) the one that parks again, and the one that
// hides the overlay at the end of the rest. The monitor's samples are not counted here.
TEST_F(Parking, ARestOnTheShownOverlayCostsTheEngineOnlyItsLastSample) {
    struct Case {
        const char* what;
        std::function<void(EngineFixture&)> before;  // then the sampler parks
        std::function<void(EngineFixture&)> during;  // while parked
        bool untilTheHide;                           // else for 5 s
        int reads;
    };
    const auto flashAndPulse = [](EngineFixture& f) {
        f.rest(0.0037);  // so that the hold ends between two samples
        f.engine().flash();
        f.rest(1.2);
    };
    const auto nothing = [](EngineFixture&) {};
    const Case cases[] = {
        {"plain rest", nothing, nothing, true, 1},
        {"flash hold", flashAndPulse, nothing, true, 1},
        {"wake reveal in a flash hold", flashAndPulse,
         [](EngineFixture& f) { emit f.events.didWake(); }, true, 1 + 1 + 1},
        {"size change in the preview hold",
         [](EngineFixture& f) { f.engine().setPreviewHold(true); },
         [](EngineFixture& f) { f.engine().setScale(4.0); }, false, 1 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineFixture local(Sampling::parksWhenResting);
        auto& engine = local.startRevealed();
        c.before(local);
        local.timeline.advance(kTick);
        ASSERT_TRUE(engine.isSamplingParkedWhileShown());
        const auto engineReads = [&local] {
            return local.pointer.reads - local.motion.samplesTaken;
        };
        const int reads = engineReads();
        c.during(local);
        if (c.untilTheHide) {
            const Instant start = local.timeline.now();
            while (!engine.isShrinkingOut() && local.timeline.now() < start + 10.0) {
                local.timeline.advance(0.001);
            }
            ASSERT_TRUE(engine.isShrinkingOut());
        } else {
            local.rest(5.0);
            EXPECT_TRUE(engine.isSamplingParkedWhileShown());
        }
        EXPECT_EQ(engineReads() - reads, c.reads);
    }
}

// A monitor's sample that comes between a device's motion and the next instant of the grid finds
// the pointer moved; the motion still counts from that instant, as for the running timer.
TEST_F(Parking, DeviceMotionOnTheShownOverlayCountsFromTheRunningTimersSample) {
    Instant movedAt[2];
    for (Sampling sampling : kBothModes) {
        SCOPED_TRACE(name(sampling));
        EngineFixture local(sampling);
        local.startRevealed();
        local.rest(0.0501);
        EXPECT_EQ(local.engine().isSamplingParkedWhileShown(),
                  sampling == Sampling::parksWhenResting);
        local.deviceMove(12, 5);
        local.rest(0.001);
        emit local.motion.pointerSampled(local.pointer.at);
        local.rest(0.05);
        EXPECT_TRUE(shown(local));
        movedAt[sampling == Sampling::parksWhenResting] = local.engine().lastMovedAt();
    }
    EXPECT_NEAR(movedAt[1], movedAt[0], 1e-6);
}

// Parked on the shown overlay, the sampler shrinks it at the very sample at which the timer
// running throughout does, whatever holds it and however the hold changes meanwhile.
TEST_F(Parking, TheShownOverlayHidesAtTheSampleOfTheRunningTimer) {
    using Act = std::function<void(EngineFixture&)>;
    struct Step {
        double at;  // seconds after the reveal; off the samples' grid
        Act act;
        bool onTheShownOverlay = true;  // else on the hidden one, before the parking second
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Act flash = [](EngineFixture& f) { f.shortcuts.press("showCursor"); };
    const Act wake = [](EngineFixture& f) { emit f.events.didWake(); };
    const Act nudge = [](EngineFixture& f) { f.deviceMove(3, -2); };
    const Act preview = [](EngineFixture& f) { f.engine().setPreviewHold(true); };
    const Act release = [](EngineFixture& f) { f.engine().setPreviewHold(false); };
    // Meets the cooldown between the end of a flash hold that starts 0.1 ms after a sample and
    // the sample that ends it; the parked sampler waits for the hide alone.
    const Act cooldown = [](EngineFixture& f) { f.engine().setCooldownDuration(3.004); };
    const Case cases[] = {
        {"plain rest", {}},
        {"a move after the first rest", {{0.1037, nudge}}},
        {"a flash hold", {{0.0537, flash}}},
        {"a move late in a flash hold", {{0.0537, flash}, {2.9713, nudge}}},
        {"a wake hold", {{0.0537, wake}}},
        {"the preview hold released", {{0.0537, preview}, {2.5171, release}}},
        {"a flash cuts a wake hold short", {{0.0537, wake}, {2.0129, flash}}},
        {"a wake lengthens a flash hold", {{0.0537, flash}, {1.3021, wake}}},
        {"the cooldown changed during a flash hold after a dismissal",
         {{0.5001, flash, false}, {1.7001, cooldown}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When each shrink started, with the timer running throughout and parked.
        std::vector<Instant> hides[2];
        for (Sampling sampling : kBothModes) {
            const bool parks = sampling == Sampling::parksWhenResting;
            EngineFixture local(sampling);
            auto& engine = local.startRevealed();
            const Instant revealedAt = local.timeline.now();
            bool wasParked = false;
            bool wasShrinking = false;
            const auto check = [&] {
                const bool shrinking = engine.isShrinkingOut();
                if (shrinking && !wasShrinking) {
                    hides[parks].push_back(local.timeline.now());
                    EXPECT_EQ(wasParked, parks) << "the sampler was not parked before the hide";
                }
                wasShrinking = shrinking;
                wasParked = engine.isSamplingParkedWhileShown();
            };
            local.timeline.setAfterEachStep(check);
            for (const Step& step : c.steps) {
                local.timeline.advanceTo(revealedAt + step.at);
                EXPECT_EQ(engine.isSamplingParkedWhileShown(), parks && step.onTheShownOverlay)
                    << "at " << step.at;
                EXPECT_FALSE(!step.onTheShownOverlay && engine.isSamplingParked());
                step.act(local);
                check();
            }
            local.timeline.advance(12.0);
            local.timeline.setAfterEachStep(nullptr);
        }
        ASSERT_FALSE(hides[0].empty());
        ASSERT_EQ(hides[1].size(), hides[0].size());
        for (std::size_t i = 0; i < hides[0].size(); ++i) {
            EXPECT_NEAR(hides[1][i], hides[0][i], 1e-6) << "hide " << i;
        }
    }
}

TEST_F(Parking, AProgramsMoveOfTheShownOverlaysPointerIsFollowedWithinOneFrameOfTheHalo) {
    struct Case {
        const char* what;
        std::function<void(EngineFixture&)> hold;
        double warpAfter;  // seconds after the hold starts
    };
    const Case cases[] = {
        {"no hold", [](EngineFixture&) {}, 0.05},
        {"flash hold", [](EngineFixture& f) { f.engine().flash(); }, 1.5},
        {"preview hold", [](EngineFixture& f) { f.engine().setPreviewHold(true); }, 5.0},
    };
    for (const Case& c : cases) {
        for (double phase : {0.0, 0.0041, 0.0117, 0.0299}) {
            for (bool follows : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(phase) +
                             (follows ? ", the surface follows" : ", the monitor samples"));
                EngineFixture local(Sampling::parksWhenResting);
                local.surfacesFollow = follows;
                local.startRevealed();
                c.hold(local);
                local.rest(c.warpAfter + phase);
                ASSERT_TRUE(local.engine().isSamplingParkedWhileShown());
                local.warp(local.pointer.at + QPointF(-60, 25));
                const Instant warpedAt = local.timeline.now();
                const QPointF origin = local.pointer.at - QPointF(0, 72);
                while (local.window()->frame().topLeft() != origin &&
                       local.timeline.now() < warpedAt + 1.0) {
                    local.timeline.advance(0.001);
                }
                EXPECT_LE(local.timeline.now() - warpedAt, 1.0 / 30.0 + 0.001);
                local.rest(0.1);
                EXPECT_TRUE(shown(local));
                EXPECT_FALSE(local.engine().isShrinkingOut());
                EXPECT_EQ(local.window()->frame().topLeft(), origin);
            }
        }
    }
}

}  // namespace
}  // namespace spotlark::testing
