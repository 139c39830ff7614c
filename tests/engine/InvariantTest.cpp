/*
 * Plays five seeded random sessions against a whole engine on virtual time and checks that the
 * fake cursor, the window and the surface counts agree throughout. One lambda holds all the
 * checks. The timeline runs it after each step, which catches a bad state between two actions, and
 * the loop runs it again after each action, because some actions advance no time at all.
 */
#include <gtest/gtest.h>

#include <random>

#include "EngineFixture.h"

namespace spotlark::testing {
namespace {

// A long random session of pointer moves, rests, setting changes, reveals, enables, disables
// and terminations. After every step of virtual time the system cursor's hides and shows must
// balance, and the cursor must never stay hidden once the overlay is off screen.
TEST(Invariant, CursorVisibilityBalancesThroughARandomSession) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        EngineFixture fixture;
        // A short cooldown and a low threshold let the session reveal and dismiss often: one move
        // can cover almost 85 points (60 each way), enough to pass 50 by itself.
        fixture.store.values.insert("cursorOverlay.cooldownDuration", 0.5);
        fixture.store.values.insert("cursorOverlay.movementThreshold", 50);
        auto& engine = fixture.start();
        std::mt19937 random(seed);
        int checks = 0;
        auto check = [&] {
            ++checks;
            ASSERT_GE(fixture.cursor.depth, 0) << "a show without a hide, seed " << seed;
            ASSERT_LE(fixture.cursor.depth, 1) << "two hides outstanding, seed " << seed;
            ASSERT_EQ(fixture.cursor.isHidden(), engine.isRealCursorHidden()) << seed;
            // The window may be null, which counts as off screen just like a hidden one.
            const bool onScreen = fixture.window() && fixture.window()->isVisible();
            if (!onScreen) {
                ASSERT_FALSE(fixture.cursor.isHidden()) << "seed " << seed;
            }
            ASSERT_EQ(fixture.surfaces->created - fixture.surfaces->destroyed,
                      engine.hasWindow() ? 1 : 0)
                << "a released window is kept alive, seed " << seed;
        };
        fixture.timeline.setAfterEachStep(check);

        std::uniform_int_distribution<int> action(0, 99);
        std::uniform_real_distribution<double> delta(-60.0, 60.0);
        std::uniform_real_distribution<double> pause(0.0, 1.0);
        // A failed ASSERT inside the lambda returns from the lambda only, so the loop has to look
        // for the failure itself.
        for (int step = 0; step < 4000 && !::testing::Test::HasFatalFailure(); ++step) {
            const int a = action(random);
            if (a < 55) {
                fixture.move(delta(random), delta(random), 1 + a % 4);
            } else if (a < 75) {
                // Of the values 55 to 74, the six divisible by 3 rest up to 1.2 s, which can
                // outlast the 0.5 s cooldown; the others stay below 0.2 s.
                fixture.rest(pause(random) * (a % 3 == 0 ? 1.2 : 0.2));
            } else if (a < 79) {
                // The values 75 to 78 give the indices 3, 0, 1 and 2.
                engine.setStyle(kAllCursorStyles[a % 4]);
            } else if (a < 82) {
                engine.setScale(1.0 + pause(random) * 4.0);
            } else if (a < 86) {
                engine.flash();
            } else if (a < 88) {
                engine.setPreviewHold(a % 2 == 0);
            } else if (a < 90) {
                fixture.events.locked = a % 2 == 0;
                emit fixture.events.didWake();
            } else if (a < 91) {
                emit fixture.events.screenUnlocked();
            } else if (a < 94) {
                engine.disable();
            } else if (a < 98) {
                engine.enable();
            } else {
                emit fixture.events.willTerminate();
                // Enabling straight away lets the remaining steps run on after a termination.
                engine.enable();
            }
            check();
        }
        fixture.timeline.advance(40.0);
        check();
        // The 4000 loop passes and the final check reach 4001 without counting the timeline's
        // calls.
        EXPECT_GT(checks, 4000);
    }
}

}  // namespace
}  // namespace spotlark::testing
