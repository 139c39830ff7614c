/*
 * Checks reveals that are asked for by a wake, a flash or a preview hold, and how long each keeps
 * the overlay up. A wake reveals after a short delay on an unlocked screen; on a locked one it
 * stays pending until an unlock or screensaver end, or until its wait runs out. Holds end in a
 * shrink, and disabling drops both the pending wake and the hold. The simulated clock is advanced
 * to just before and just after a limit, so the assertions pin the limit from both sides.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace spotlark::testing {
namespace {

constexpr double kTick = 1.0 / 120.0;

// The member fixture serves tests with a single run. Tests that loop over variants build a local
// one per pass, so no clock, lock state or hold leaks from one variant into the next.
class Reveals : public ::testing::Test {
protected:
    // Starts the engine and lets one tick pass without revealing anything, so the overlay window
    // exists but is still hidden when the test sends its first event.
    CursorOverlayController& startResting() {
        auto& engine = fixture.start();
        fixture.timeline.advance(kTick);
        return engine;
    }
    // Disabling destroys the window, so a null window counts as not shown instead of being
    // dereferenced.
    bool shown() const { return fixture.window() && fixture.window()->isVisible(); }

    EngineFixture fixture;
};

TEST_F(Reveals, WakeOnAnUnlockedScreenRevealsAfterADelayAndHoldsEightSeconds) {
    auto& engine = startResting();
    emit fixture.events.didWake();
    fixture.timeline.advance(0.39);
    EXPECT_FALSE(shown());
    // Together with the 0.39 s above this makes 0.41 s, which brackets the wake delay of 0.4 s.
    fixture.timeline.advance(0.02);
    ASSERT_TRUE(shown());
    EXPECT_EQ(fixture.window()->frame(), QRectF(500, 328, 48, 72));
    fixture.timeline.advance(7.9);
    EXPECT_FALSE(engine.isShrinkingOut()) << "held for 8 s with the pointer still";
    // The clock now stands at 0.41 + 7.9 + 0.11 = 8.42 s after the wake, just past the 0.4 s delay
    // plus the 8 s hold.
    fixture.timeline.advance(0.11);
    EXPECT_TRUE(engine.isShrinkingOut());
}

TEST_F(Reveals, WakeWhileDisabledDoesNothing) {
    auto& engine = startResting();
    engine.disable();
    emit fixture.events.screensDidWake();
    fixture.timeline.advance(1.0);
    EXPECT_FALSE(engine.isWakeRevealPending());
    EXPECT_FALSE(engine.hasWindow());
}

TEST_F(Reveals, LockedWakeWaitsForTheUnlockOrTheScreensaverEnd) {
    for (bool viaScreensaver : {false, true}) {
        EngineFixture local;
        auto& engine = local.start();
        local.timeline.advance(kTick);
        local.events.locked = true;
        emit local.events.didWake();
        // 10 s is far beyond the 0.4 s delay but within the 30 s wait, so only the lock can be
        // holding the reveal back.
        local.timeline.advance(10.0);
        EXPECT_TRUE(engine.isWakeRevealPending());
        EXPECT_FALSE(local.window()->isVisible());
        // The lock state changes before the signal goes out, so a handler that asks for it finds
        // the screen unlocked.
        local.events.locked = false;
        if (viaScreensaver) {
            emit local.events.screensaverStopped();
        } else {
            emit local.events.screenUnlocked();
        }
        local.timeline.advance(0.41);
        EXPECT_TRUE(local.window()->isVisible());
        // About 7.5 s into the reveal the overlay must still be up, so a wake completed by an
        // unlock gets the long hold and not the 3 s of a flash.
        local.timeline.advance(7.5);
        EXPECT_TRUE(local.window()->isVisible()) << "stays at least 8 s";
    }
}

TEST_F(Reveals, AnUnlockMoreThanThirtySecondsAfterTheWakeRevealsNothing) {
    auto& engine = startResting();
    fixture.events.locked = true;
    emit fixture.events.didWake();
    // Just past the 30 s wait: the wake has expired by itself, before the unlock arrives.
    fixture.timeline.advance(30.01);
    EXPECT_FALSE(engine.isWakeRevealPending());
    emit fixture.events.screenUnlocked();
    fixture.timeline.advance(1.0);
    EXPECT_FALSE(shown());
}

TEST_F(Reveals, EitherWakeSignalRevealsOrWaitsForTheUnlock) {
    for (bool displaysWoke : {false, true}) {
        for (bool locked : {false, true}) {
            SCOPED_TRACE(std::string(displaysWoke ? "displays woke" : "system woke") +
                         (locked ? ", locked" : ", unlocked"));
            EngineFixture local;
            auto& engine = local.start();
            local.timeline.advance(kTick);
            local.events.locked = locked;
            if (displaysWoke) {
                emit local.events.screensDidWake();
            } else {
                emit local.events.didWake();
            }
            local.timeline.advance(0.41);
            // After 0.41 s an unlocked wake has been used up by its reveal, while a locked one is
            // still pending; both signals must behave alike.
            EXPECT_EQ(engine.isWakeRevealPending(), locked);
            EXPECT_EQ(local.window()->isVisible(), !locked);
        }
    }
}

TEST_F(Reveals, TheUnlockIsAwaitedForThirtySeconds) {
    auto& engine = startResting();
    fixture.events.locked = true;
    emit fixture.events.didWake();
    fixture.timeline.advance(29.9);
    EXPECT_TRUE(engine.isWakeRevealPending());
    fixture.events.locked = false;
    emit fixture.events.screenUnlocked();
    fixture.timeline.advance(0.41);
    EXPECT_TRUE(shown());
}

TEST_F(Reveals, ASecondLockedWakeRestartsTheThirtySecondWait) {
    auto& engine = startResting();
    fixture.events.locked = true;
    emit fixture.events.didWake();
    fixture.timeline.advance(20.0);
    emit fixture.events.screensDidWake();
    // This is 49.9 s after the first wake but only 29.9 s after the second. A time-out left over
    // from the first would have fired at 30 s and cleared the wake.
    fixture.timeline.advance(29.9);
    EXPECT_TRUE(engine.isWakeRevealPending()) << "the first wake's time-out was called off";
    fixture.timeline.advance(0.2);
    EXPECT_FALSE(engine.isWakeRevealPending());
}

// Disabling forgets a wake that waits for the unlock and any hold: enabled again at once, the
// engine neither reveals at the unlock nor keeps the next reveal on screen.
TEST_F(Reveals, DisablingForgetsAPendingWakeAndAHold) {
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview hold" : "flash hold");
        EngineFixture local;
        // Without a cooldown the move further down reveals at once; with the default it would need
        // a 15 s rest after the enable.
        local.store.values.insert("cursorOverlay.cooldownDuration", 0);
        auto& engine = local.start();
        local.timeline.advance(kTick);
        local.events.locked = true;
        emit local.events.didWake();
        if (preview) {
            engine.setPreviewHold(true);
        } else {
            engine.flash();
        }
        ASSERT_TRUE(engine.forcedVisibleUntil().has_value());
        engine.disable();
        EXPECT_FALSE(engine.isWakeRevealPending());
        EXPECT_FALSE(engine.forcedVisibleUntil().has_value());

        engine.enable();
        local.events.locked = false;
        emit local.events.screenUnlocked();
        // Longer than the 0.4 s wake delay, so a wake that survived the disable would have
        // revealed by now.
        local.timeline.advance(0.5);
        EXPECT_FALSE(local.window()->isVisible()) << "the unlock found no wake pending";
        local.move(400, 0);
        ASSERT_TRUE(local.window()->isVisible());
        // An ordinary reveal is dismissed after 0.15 s of stillness. A leftover flash hold of 3 s,
        // or a preview hold without end, would still keep the overlay up here.
        local.timeline.advance(0.2);
        EXPECT_TRUE(engine.isShrinkingOut()) << "no hold from before the disable";
    }
}

TEST_F(Reveals, AnUnlockWithoutAWakeRevealsNothing) {
    startResting();
    emit fixture.events.screenUnlocked();
    emit fixture.events.screensaverStopped();
    fixture.timeline.advance(1.0);
    EXPECT_FALSE(shown());
}

TEST_F(Reveals, DisablingWithinTheWakeDelayCancelsTheReveal) {
    auto& engine = startResting();
    emit fixture.events.didWake();
    fixture.timeline.advance(0.2);
    engine.disable();
    fixture.timeline.advance(1.0);
    EXPECT_FALSE(engine.hasWindow());
    // The one surface is the hidden window made at the start; the cancelled reveal must neither
    // build another nor bring this one to the front.
    EXPECT_EQ(fixture.surfaces->created, 1);
    EXPECT_EQ(fixture.surfaces->orderFronts, 0);
    EXPECT_EQ(fixture.cursor.hides, 0);
}

TEST_F(Reveals, FlashWhileHiddenShowsPulsesAndHoldsThreeSeconds) {
    auto& engine = startResting();
    // The flash is triggered through its shortcut here, which also covers the engine's
    // registration of the handler.
    fixture.shortcuts.press("showCursor");
    EXPECT_TRUE(shown());
    EXPECT_TRUE(engine.isPulsing());
    EXPECT_TRUE(fixture.cursor.isHidden());
    fixture.timeline.advance(2.9);
    EXPECT_FALSE(engine.isShrinkingOut());
    fixture.timeline.advance(0.11);
    EXPECT_TRUE(engine.isShrinkingOut());
}

TEST_F(Reveals, FlashDuringAFlashHoldRestampsTheHold) {
    auto& engine = startResting();
    engine.flash();
    fixture.timeline.advance(2.0);
    engine.flash();
    fixture.timeline.advance(2.9);
    EXPECT_FALSE(engine.isShrinkingOut()) << "4.9 s after the first flash, 2.9 s after the second";
    fixture.timeline.advance(0.11);
    EXPECT_TRUE(engine.isShrinkingOut());
}

TEST_F(Reveals, MovingAfterTheFlashPulseMovesTheOverlayButTheHoldStillEnds) {
    auto& engine = startResting();
    engine.flash();
    fixture.move(30, 0, 3);
    EXPECT_EQ(fixture.window()->frame().x(), 500.0) << "the window stays put during the pulse";
    fixture.timeline.advance(1.0);
    fixture.move(30, 0, 3);
    // The pulse is over, so the window follows again and has caught up with both moves: 500 + 30 +
    // 30 = 560.
    EXPECT_EQ(fixture.window()->frame(), QRectF(560, 328, 48, 72));
    fixture.timeline.advance(1.8);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(engine.isShrinkingOut()) << "2.9 s after the flash";
    // At least 1.0 + 1.8 + 0.5 = 3.3 s have passed since the flash, enough for the 3 s hold and
    // the shrink. Had the second move restarted the hold, the overlay would still be up.
    fixture.timeline.advance(0.5);
    EXPECT_FALSE(shown());
}

TEST_F(Reveals, PreviewHoldIgnoresFlashesAndReleasingItShrinksAtOnce) {
    auto& engine = startResting();
    engine.setPreviewHold(true);
    EXPECT_EQ(engine.forcedVisibleUntil(), kDistantFuture);
    // A scale change has its own short reveal; it must not replace the endless hold, which the 60
    // s wait below would expose.
    engine.setScale(4.0);
    fixture.timeline.advance(60.0);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(engine.isShrinkingOut());
    engine.flash();
    EXPECT_FALSE(engine.isPulsing());
    // A flash would set an end 3 s ahead, so accepting it would cut the preview short.
    EXPECT_EQ(engine.forcedVisibleUntil(), kDistantFuture);

    engine.setPreviewHold(false);
    // No time is advanced after the release, so the shrink has to begin inside the call itself.
    EXPECT_TRUE(engine.isShrinkingOut());
    EXPECT_FALSE(engine.forcedVisibleUntil().has_value());
}

TEST_F(Reveals, ReleasingThePreviewHoldWhileDisabledOnlyClearsIt) {
    auto& engine = startResting();
    engine.disable();
    engine.setPreviewHold(true);
    // A disabled engine does not record the hold, so it cannot come into force at a later enable.
    EXPECT_FALSE(engine.forcedVisibleUntil().has_value());
    engine.setPreviewHold(false);
    EXPECT_FALSE(engine.isShrinkingOut());
}

TEST_F(Reveals, TheShortcutHandlerOutlivesTheEngineHarmlessly) {
    startResting();
    fixture.destroyEngine();
    // The shortcuts belong to the fixture and remain after the engine is gone. There is no engine
    // state left to compare, so the test passes by getting through this press without a crash.
    fixture.shortcuts.press("showCursor");
    SUCCEED();
}

}  // namespace
}  // namespace spotlark::testing
